#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace vex {

// Names of file types by extension, for the description column of the catalog's index
// page: our own names for the anti-virus files, else the system's MIME data (the MIME type
// of the extension from mime.types, its English comment from shared-mime-info).
class TypeDescriptions {
public:
  // From the texts of a mime.types file and of a shared-mime-info package XML; either may
  // be empty.
  static TypeDescriptions fromSystemData(std::string_view mimeTypes,
                                         std::string_view sharedMimeInfo);
  // Read once from /etc/mime.types and /usr/share/mime/packages/freedesktop.org.xml.
  static const TypeDescriptions& system();

  // extension: with its dot, any letter case. An extension nobody names reads
  // "Файл " + the extension in capitals without the dot; no extension gives "".
  std::string describe(std::string_view extension) const;

private:
  std::unordered_map<std::string, std::string> m_mimeTypes; // ".ext" → MIME type
  std::unordered_map<std::string, std::string> m_comments;  // MIME type → English comment
};

} // namespace vex
