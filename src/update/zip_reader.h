#pragma once

#include <string>

struct zip;

namespace vex {

// Reads members of a zip archive into files. Members are found by their file name, letter
// case and folders inside the archive ignored; what a member is written to is always the
// caller's path, never a path taken from the archive. The data is checked against the
// member's size and CRC-32 while it is read.
class ZipReader {
public:
  explicit ZipReader(const std::string& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool isOpen() const { return m_archive != nullptr; }
  bool hasMember(const std::string& name) const;
  // Writes the member to target; on failure nothing is left at target.
  bool extract(const std::string& name, const std::string& target);
  // Why the last step failed, for the log.
  const std::string& error() const { return m_error; }

private:
  zip* m_archive = nullptr;
  std::string m_error;
};

} // namespace vex
