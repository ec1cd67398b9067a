#pragma once

#include "log/event_log.h"

#include <string>

namespace vex {

// Logged deletion of files and folders, and the writability check of a folder.
class FolderRoutines {
public:
  explicit FolderRoutines(EventLog& log) : m_log(log) {}

  // Clears the read-only attribute and deletes; a file that is already gone counts as
  // deleted.
  bool DeleteFileLogged(const std::string& file) const;
  // Removes a folder with everything in it, depth first; true when the folder is gone
  // (also when it never existed). Links inside are removed, never followed.
  bool TarnKillDir(const std::string& folder) const;
  // Creates the folder with its parents when missing and proves that a file can be
  // created in it.
  bool PrepareFolder(const std::string& folder) const;
  // Puts the folder `fresh` in the place of `folder` by two renames, so readers go without
  // it only for the moment between them, and removes the old one. When a rename fails the
  // old folder stays (put back when it was moved), fresh is removed, and the answer is false.
  bool replaceFolder(const std::string& fresh, const std::string& folder) const;

private:
  EventLog& m_log;
};

} // namespace vex
