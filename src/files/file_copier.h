#pragma once

#include "log/event_log.h"
#include "files/file_checksum.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vex {

namespace platform {
class StagedFile;
}

// Copy settings, read once at start-up.
struct CopyOptions {
  bool altCopy = false;              // "useintcopy": copy through AltCopyFile
  bool paranoid = false;             // "paranoidcopy": AltCopyFile compares CRCs
  std::size_t bufferSize = 64 * 1024; // "altcopybufsize" in bytes
};

// The buffer size of the "copybuf" text (kilobytes): a text that is not a positive whole
// number counts as 64.
std::size_t copyBufferBytes(std::string_view kilobytesText);

// The program's one copy routine for single files. A replaced file is written beside the
// target and renamed over it, so a copy that fails half-way never leaves a truncated base.
class FileCopier {
public:
  FileCopier(EventLog& log, const FileChecksum& checksum, CopyOptions options)
      : m_log(log), m_checksum(checksum), m_options(options) {}

  // Quiet only softens how failures are logged. An identical target (same size and CRC)
  // is left as it is. A source or target that cannot be read is a failed copy, logged with
  // its name.
  bool CopyFileAdv(const std::string& source, const std::string& target, bool quiet) const;
  // As CopyFileAdv, but the source itself takes the target's place when both lie on one file
  // system and the alternative copy is not chosen (the source is gone then); otherwise it is
  // copied. The source must be on disk already (flushed), as a copy is before it takes the
  // target's place.
  bool MoveFileAdv(const std::string& source, const std::string& target, bool quiet) const;
  // The buffered copy; with the paranoid option it succeeds only when the CRCs agree.
  bool AltCopyFile(const std::string& source, const std::string& target) const;

  const CopyOptions& options() const { return m_options; }

private:
  bool placeFile(const std::string& source, const std::string& target, bool quiet, bool mayMove) const;
  // The steps after the new file took the target's place.
  bool finishPlaced(const std::string& target, bool replaced, const std::string& placedLine,
                    const std::function<void(const std::string&)>& fail) const;
  bool smartCopyIdentical(const std::string& source, const std::string& target) const;
  bool systemCopyInto(const std::string& source, platform::StagedFile& staged) const;
  bool altCopyInto(const std::string& source, platform::StagedFile& staged) const;

  EventLog& m_log;
  const FileChecksum& m_checksum;
  CopyOptions m_options;
};

} // namespace vex
