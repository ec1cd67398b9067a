#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex::platform {

// The new content of a file, written to a hidden sibling and put in the file's place in one
// step. A reader never sees a half-written file, and a write that fails leaves the old file
// as it was. The sibling is removed unless committed.
class StagedFile {
public:
  explicit StagedFile(std::string target) : m_target(std::move(target)) {}
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the sibling in the target's folder; false (errno set) when the folder does not
  // let us write.
  bool create();
  // Writes all bytes; false (errno set) on a write error such as a full disk.
  bool write(const char* data, std::size_t size);
  // Gives the new file the permissions (on Windows the attributes) and time stamps of another
  // file.
  bool copyStampsFrom(const std::string& source);
  // Sets the new file's permission bits, e.g. 0600 for a file that holds passwords. Windows has
  // no such bits: there the owner's write bit is the read-only attribute, and no bits for
  // group and others give the file an access list that lets in this user alone.
  bool setMode(unsigned mode);
  // Flushes to disk and renames over the target; false (errno set) when it cannot.
  bool commit();

  const std::string& target() const { return m_target; }
  const std::string& stagedPath() const { return m_staged; }

private:
  std::string m_target;
  std::string m_staged;
  int m_fd = -1; // on Windows a C runtime descriptor over the file's handle
  bool m_committed = false;
};

// Whether committing bytes to path would leave the disk as it is: a regular file holding the
// same bytes (and readable by its owner alone when ownerOnly), in a folder that would let it
// be replaced, so that a write that must fail still does.
bool holdsAlready(const std::string& path, std::string_view bytes, bool ownerOnly);
// Puts a finished file's content on disk; false (errno set) when it cannot.
bool flushFile(const std::string& path);
// Puts a file that is on disk already in the target's place in one step, as a commit does;
// false (errno set) when it cannot, EXDEV when the two lie on different file systems.
bool moveIntoPlace(const std::string& source, const std::string& target);
// Puts everything written to the file system that holds path on disk, in one flush; false
// (errno set) when it cannot. Windows lets only administrators flush a whole volume: for
// others the files directly in the folder path (or the file path) are flushed one by one.
bool flushFileSystemOf(const std::string& path);
// Puts the folder's entries (names renamed into it) on disk; false (errno set) when it cannot.
// On Windows the renames of this program are on disk when they return, so this only checks
// the folder is there.
bool syncFolder(const std::string& folder);

// Removes from folder the staged files of a program that was killed before it could commit
// or remove them (entries named as StagedFile names them, regular files only); returns their
// paths.
std::vector<std::string> removeLeftoverStagedFiles(const std::string& folder);

// A new empty folder beside folder, under a name no one else uses
// ("<folder>.vexbase-<role>-XXXXXX"), for work that takes folder's place when it is done.
// shared: readable by others (the umask decides; on Windows the access list it inherits from
// the folder it is made in), else by its owner alone. Nothing when it cannot be created.
std::optional<std::string> createStagingFolder(const std::string& folder, std::string_view role, bool shared);
// Removes the staging folders of folder that a program killed before it could finish left
// behind; returns their paths.
std::vector<std::string> removeLeftoverStagingFolders(const std::string& folder);

} // namespace vex::platform
