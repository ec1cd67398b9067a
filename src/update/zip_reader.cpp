#include "update/zip_reader.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace vex {

namespace {

constexpr zip_flags_t FindFlags = ZIP_FL_NOCASE | ZIP_FL_NODIR;

} // namespace

ZipReader::ZipReader(const std::string& path) {
  int code = 0;
  m_archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (m_archive) return;
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  m_error = zip_error_strerror(&error);
  zip_error_fini(&error);
}

ZipReader::~ZipReader() {
  if (m_archive) zip_discard(m_archive);
}

bool ZipReader::hasMember(const std::string& name) const {
  return m_archive && zip_name_locate(m_archive, name.c_str(), FindFlags) >= 0;
}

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
    m_error = zip_strerror(m_archive);
    return false;
  }
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    m_error = "невозможно создать файл " + target;
    return false;
  }
  char buffer[64 * 1024];
  zip_int64_t got = 0;
  bool written = true;
  while (written && (got = zip_fread(member.get(), buffer, sizeof buffer)) > 0)
    written = std::fwrite(buffer, 1, static_cast<std::size_t>(got), out) == static_cast<std::size_t>(got);
  written = std::fclose(out) == 0 && written;
  if (got < 0 || !written) {
    m_error = got < 0 ? zip_file_strerror(member.get()) : "ошибка записи файла " + target;
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    return false;
  }
  return true;
}

} // namespace vex
