#pragma once

#include "log/event_log.h"
#include "files/folder_routines.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vex {

// File name of the MIME cache in the settings folder.
inline constexpr const char* MimeCacheName = "vexbase.mimecache";
// Where the system lists its registered content types.
inline constexpr const char* SystemMimeTypes = "/etc/mime.types";

// Extension → content type, as the server answers files. Extensions are kept lower-case
// with their leading dot.
class MimeTable {
public:
  // The built-in list, then the system's types (which win over the built-in ones), then
  // ".vdb" = "application/drweb" over whatever the system says of it.
  static MimeTable build(const std::string& systemTypesFile = SystemMimeTypes);
  // The pairs of a cache file; nothing when it cannot be read.
  static std::optional<MimeTable> load(const std::string& cacheFile);
  // Writes the pairs, one "extension=type" a line, sorted without regard to case. The file
  // is replaced whole, so a reader never meets half of it.
  bool save(const std::string& cacheFile) const;

  void set(std::string_view extension, std::string type);
  // The type for the extension of a file name; "application/octet-stream" when the table
  // does not hold it.
  std::string typeFor(std::string_view fileName) const;
  // The lines of the cache file, in its order.
  std::vector<std::string> lines() const;
  std::size_t size() const { return m_types.size(); }

private:
  std::map<std::string, std::string> m_types;
};

// The table the server reads while the window may replace it: a rebuild swaps the pointer,
// and requests that hold the old table finish with it.
class MimeTableSlot {
public:
  // Null while no table is loaded.
  std::shared_ptr<const MimeTable> get() const;
  void set(std::shared_ptr<const MimeTable> table);

private:
  mutable std::mutex m_mutex;
  std::shared_ptr<const MimeTable> m_table;
};

// Start-up: the pairs of the cache file when it exists; otherwise a fresh table, saved there.
std::shared_ptr<const MimeTable>
loadOrBuildMimeTable(const std::string& cacheFile, EventLog& log,
                     const std::string& systemTypesFile = SystemMimeTypes);

// The MIME cache rebuild (button "Обновить MIME-кэш"): deletes the cache file, builds a fresh
// table, saves it and puts it in the slot, logging each step.
void rebuildMimeCache(const std::string& cacheFile, MimeTableSlot& slot, EventLog& log,
                      const FolderRoutines& folders,
                      const std::string& systemTypesFile = SystemMimeTypes);

} // namespace vex
