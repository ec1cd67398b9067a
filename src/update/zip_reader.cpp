/*
 * Reads members out of a zip archive, which is opened read-only when the reader is made and
 * discarded when it is destroyed. Members are located by name with letter case and folders
 * ignored. extract streams a member into the caller's file while counting bytes and CRC-32 against
 * the directory, and it removes the file when they disagree. m_error keeps the text of the last
 * failure.
 */
#include "update/zip_reader.h"

#include "core/error_text.h"
#include "files/crc32.h"
#include "platform/native_path.h"
#include "update/zip_error_text.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace vex {

namespace {

// With these flags "DRWEB32.VDB" also finds a member stored as "bases/drweb32.vdb".
constexpr zip_flags_t FindFlags = ZIP_FL_NOCASE | ZIP_FL_NODIR;

} // namespace

// On failure m_archive stays null and every later call returns false. The reason is taken at once,
// while errno still belongs to zip_open.
ZipReader::ZipReader(const std::string& path) {
  int code = 0;
  m_archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!m_archive) m_error = zipOpenErrorText(code);
}

// zip_discard closes the archive without writing anything back.
ZipReader::~ZipReader() {
  if (m_archive) zip_discard(m_archive);
}

bool ZipReader::hasMember(const std::string& name) const {
  return m_archive && zip_name_locate(m_archive, name.c_str(), FindFlags) >= 0;
}

// Steps: locate the member, open it, require a stated size and CRC, create the target, stream and
// check. Every failure sets m_error.
bool ZipReader::extract(const std::string& name, const std::string& target) {
  if (!m_archive) return false;
  const zip_int64_t index = zip_name_locate(m_archive, name.c_str(), FindFlags);
  if (index < 0) {
    m_error = "в архиве нет файла " + name;
    return false;
  }
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> member(zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0),
                                                                  &zip_fclose);
  if (!member) {
    m_error = zipErrorText(*zip_get_error(m_archive));
    return false;
  }
  // libzip checks neither the length nor, for a member without data, the CRC-32. Data that
  // inflates beyond the size the directory states (a few bytes can unpack into gigabytes),
  // stops short of it or sums otherwise is not the member; reading stops one buffer past
  // that size.
  constexpr zip_uint64_t Stated = ZIP_STAT_SIZE | ZIP_STAT_CRC;
  zip_stat_t stat;
  // Both the size and the CRC have to be valid, since the checks below depend on them.
  if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || (stat.valid & Stated) != Stated) {
    m_error = zipErrorText(*zip_get_error(m_archive));
    return false;
  }
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    m_error = "невозможно создать файл " + target + ": " + systemErrorText(errno);
    return false;
  }
  char buffer[64 * 1024];
  zip_int64_t got = 0;
  zip_uint64_t total = 0;
  std::uint32_t crc = Crc32Start;
  bool written = true;
  // The loop stops on a write failure, on end of data or a read error, or once total passes
  // stat.size. With a stated size of 100, for example, a member that inflates endlessly is cut
  // after one 64 KiB read and then refused.
  while (written && total <= stat.size && (got = zip_fread(member.get(), buffer, sizeof buffer)) > 0) {
    total += static_cast<zip_uint64_t>(got);
    crc = UpdateCRC32(crc, buffer, static_cast<std::size_t>(got));
    written = std::fwrite(buffer, 1, static_cast<std::size_t>(got), out) == static_cast<std::size_t>(got);
  }
  // The result of fclose is folded in, because buffered data can fail to reach the disk only when
  // the file is closed.
  written = std::fclose(out) == 0 && written;
  // The running register is complemented at the end, as CRC-32 requires, before it is compared
  // with the stored value. A read error is reported before a write error, and a write error before
  // a mismatch.
  if (got < 0 || !written || total != stat.size || ~crc != stat.crc) {
    m_error = got < 0     ? zipErrorText(*zip_file_get_error(member.get()))
              : !written ? "ошибка записи файла " + target
                         : "размер или контрольная сумма файла " + name + " не совпадают с оглавлением архива";
    std::error_code ignored;
    // The partial file is removed and a failure to remove it is ignored, so the result stays the
    // original failure.
    std::filesystem::remove(platform::nativePath(target), ignored);
    return false;
  }
  return true;
}

} // namespace vex
