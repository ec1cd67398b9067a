/*
 * Places a single file at a target path. CopyFileAdv and MoveFileAdv both go through placeFile. It
 * refuses a source equal to the target and keeps a target of equal size and CRC. It clears a
 * replaced target's read-only flag. It then either renames the source in or fills a
 * platform::StagedFile through systemCopyInto or altCopyInto and commits it. finishPlaced logs the
 * result and clears read-only on the placed file. AltCopyFile takes the staged route alone through
 * altCopyInto. Each method reports success as a bool and writes its reasons to the EventLog.
 */
#include "files/file_copier.h"

#include "platform/file_attributes.h"
#include "platform/staged_file.h"
#include "files/file_info.h"

#include <charconv>
#include <functional>
#include <cstdio>
#include <memory>
#include <vector>

namespace vex {
namespace {

// Deleter for FilePtr, so every early return closes the open file.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::size_t copyBufferBytes(std::string_view text) {
  long kilobytes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), kilobytes);
  // Examples: "128" gives 131072 bytes. An empty text, "12kb" (not all consumed), "0", "-5" or a
  // value too large for long each count as 64, giving 65536.
  if (error != std::errc() || end != text.data() + text.size() || kilobytes <= 0)
    kilobytes = 64;
  return static_cast<std::size_t>(kilobytes) * 1024;
}

bool FileCopier::CopyFileAdv(const std::string& source, const std::string& target,
                             bool quiet) const {
  return placeFile(source, target, quiet, false);
}

bool FileCopier::MoveFileAdv(const std::string& source, const std::string& target, bool quiet) const {
  return placeFile(source, target, quiet, true);
}

bool FileCopier::placeFile(const std::string& source, const std::string& target, bool quiet, bool mayMove) const {
  // quiet logs failures as NoError at level 1 instead of Error at level 3.
  const LogKind failKind = quiet ? kind::NoError : kind::Error;
  const LogLevel failLevel = quiet ? 1 : 3;
  const auto fail = [&](const std::string& text) { m_log.WriteLog(text, failKind, failLevel); };
  const auto copyFailed = [&] {
    fail(quiet ? "CopyFileAdv: Файл не может быть копированан " + source + " в " + target + "."
               : "CopyFileAdv: Ошибка копирования " + source + " в " + target + ".");
    return false;
  };
  // Logs the deletion line first, then the copy line, and returns false.
  const auto replaceFailed = [&] {
    fail("CopyFileAdv: Ошибка при удалении файла. Доступ к файлу запрещен '" + target + "'.");
    return copyFailed();
  };
  const std::string attributeError =
      "CopyFileAdv: Ошибка при установке аттрибутов. Доступ к файлу запрещен '" + target + "'.";

  // The texts are compared as written. This case is always logged as an error, whatever quiet
  // says.
  if (source == target) {
    m_log.WriteLog("CopyFileAdv: Попытка копирования файла по своему пути: '" + target + "'.",
                   kind::Error, 3);
    return false;
  }
  // Decided before anything is written. It chooses between the replaceFailed and copyFailed
  // reports and whether the deletion line is logged.
  const bool replacing = entryExists(target);
  if (replacing) {
    bool identical = false;
    try {
      // FileSize64 inside can throw FileError for a source or target it cannot open.
      identical = smartCopyIdentical(source, target);
    } catch (const FileError& error) {
      // A file that cannot be read is this copy's failure, never the program's.
      m_log.WriteLog(std::string("CopyFileAdv: ") + error.what(), failKind, failLevel);
      return copyFailed();
    }
    if (identical) {
      const bool writable = platform::clearReadOnly(target);
      m_log.WriteLog("SmartCopy: файл '" + target + "' уже существует и идентичен.", kind::NoError, 0);
      // An identical target is not rewritten. The result is only whether its read-only flag could
      // be cleared.
      return writable;
    }
    if (!platform::clearReadOnly(target)) {
      fail(attributeError);
      // When the flag cannot be cleared, the old file is left as it is and reported as a failed
      // deletion.
      return replaceFailed();
    }
    m_log.WriteLog("CopyFileAdv: Подготовлен к удалению файл '" + target + "'.", kind::NoError, 0);
  }

  // The source itself takes the target's place when it may; across file systems, or when
  // the rename is refused, it is copied as usual.
  // The alternative copy is the user's choice of how files are written (its buffer, its
  // check), so it is kept.
  if (mayMove && !m_options.altCopy && platform::moveIntoPlace(source, target))
    return finishPlaced(target, replacing, "CopyFileAdv: Перемещен " + source + " в " + target + ".", fail);

  // Writing the sibling needs the same right as deleting the old file: a folder we may
  // change. When that is missing the old file stays, as when its deletion fails.
  platform::StagedFile staged(target);
  if (!staged.create()) {
    if (replacing) return replaceFailed();
    // This is the same line AltCopyFile logs, so both routes report a file that could not be
    // created alike.
    if (m_options.altCopy) m_log.WriteLog("Невозможно создать файл " + target, kind::Error, 2);
    return copyFailed();
  }
  const bool copied = m_options.altCopy ? altCopyInto(source, staged) : systemCopyInto(source, staged);
  if (!copied) return copyFailed();
  // A failed commit while replacing is reported as a failed deletion, as the old file remains.
  if (!staged.commit()) return replacing ? replaceFailed() : copyFailed();
  return finishPlaced(target, replacing, "CopyFileAdv: Скопирован " + source + " в " + target + ".", fail);
}

bool FileCopier::finishPlaced(const std::string& target, bool replaced, const std::string& placedLine,
                              const std::function<void(const std::string&)>& fail) const {
  // The deletion line appears only when a file stood at the target before.
  if (replaced)
    m_log.WriteLog("CopyFileAdv: Удален ранее существующий файл '" + target + "'.", kind::NoError, 0);
  m_log.WriteLog(placedLine, kind::NoError, 0);
  // The new file is already in place here. A failure only changes the result to false.
  if (!platform::clearReadOnly(target)) {
    fail("CopyFileAdv: Ошибка при установке аттрибутов. Доступ к файлу запрещен '" + target + "'.");
    return false;
  }
  m_log.WriteLog("CopyFileAdv: Успешно установленны аттрибуты для файла '" + target + "'.",
                 kind::NoError, 0);
  return true;
}

bool FileCopier::smartCopyIdentical(const std::string& source, const std::string& target) const {
  // Sizes first, so files of different size are never read for a CRC.
  if (FileSize64(source) != FileSize64(target)) return false;
  // Equal sizes together with equal CRCs count as identical. Each CRC also writes its own log
  // line.
  return m_checksum.LogFileCRC32(source) == m_checksum.LogFileCRC32(target);
}

bool FileCopier::systemCopyInto(const std::string& source, platform::StagedFile& staged) const {
  FilePtr in(std::fopen(source.c_str(), "rb"));
  if (!in) return false;
  // A fixed 256 KiB buffer; bufferSize applies only to the alternative copy.
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
    if (got > 0 && !staged.write(buffer.data(), got)) return false;
    // A short read ends the loop, and ferror separates a read error from end of file.
    if (got < buffer.size()) {
      if (std::ferror(in.get())) return false;
      break;
    }
  }
  // Like the system copy, the copy keeps the source's permissions and time stamps.
  return staged.copyStampsFrom(source);
}

// Unlike placeFile, this does not check for an identical target or clear the read-only flag.
// Create and commit failures log the same line.
bool FileCopier::AltCopyFile(const std::string& source, const std::string& target) const {
  platform::StagedFile staged(target);
  if (!staged.create()) {
    m_log.WriteLog("Невозможно создать файл " + target, kind::Error, 2);
    return false;
  }
  if (!altCopyInto(source, staged)) return false;
  if (!staged.commit()) {
    m_log.WriteLog("Невозможно создать файл " + target, kind::Error, 2);
    return false;
  }
  return true;
}

bool FileCopier::altCopyInto(const std::string& source, platform::StagedFile& staged) const {
  const std::string& target = staged.target();
  FilePtr in(std::fopen(source.c_str(), "rb"));
  if (!in) {
    m_log.WriteLog("Невозможно открыть файл " + source, kind::Error, 2);
    return false;
  }
  // A bufferSize of 0 falls back to 64 KiB. An empty buffer would read 0 bytes at once and copy
  // nothing.
  std::vector<char> buffer(m_options.bufferSize > 0 ? m_options.bufferSize : 64 * 1024);
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
    // A read error is checked before anything is written, so a block from a failing read never
    // reaches the staged file.
    if (got < buffer.size() && std::ferror(in.get())) {
      m_log.WriteLog("Ошибка при чтении файла " + source, kind::Error, 2);
      return false;
    }
    if (got > 0 && !staged.write(buffer.data(), got)) {
      m_log.WriteLog("Ошибка при записи файла " + target, kind::Error, 2);
      return false;
    }
    // The loop ends only on a zero-byte read, so a short last block is followed by one more fread.
    if (got == 0) break;
  }
  // Closes the source before the paranoid check opens it again by path.
  in.reset();
  // Without paranoid, a complete write counts as success with no comparison.
  if (!m_options.paranoid) return true;
  // Compare what was written before it takes the target's place.
  return m_checksum.LogFileCRC32(source) == m_checksum.LogFileCRC32(staged.stagedPath(), target);
}

} // namespace vex
