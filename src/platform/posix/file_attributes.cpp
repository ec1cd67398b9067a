/*
 * Maps the read-only flag onto the owner's write bit, looked at with lstat, so a symbolic link
 * counts as writable and is left untouched.
 */
#include "platform/file_attributes.h"

#include <sys/stat.h>

namespace vex::platform {

bool isReadOnly(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

static bool changeOwnerWrite(const std::string& path, bool writable) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return true;
  // Making read-only clears write for owner, group and others; clearing sets back only the
  // owner's.
  const mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
  if (mode == st.st_mode) return true;
  return ::chmod(path.c_str(), mode & 07777) == 0;
}

bool clearReadOnly(const std::string& path) { return changeOwnerWrite(path, true); }
bool setReadOnly(const std::string& path) { return changeOwnerWrite(path, false); }

} // namespace vex::platform
