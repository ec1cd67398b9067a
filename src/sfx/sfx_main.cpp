// The self-extractor module: a small program that the archive page puts in front of a zip
// archive. Run, it unpacks the archive appended to itself into its own folder, or into the
// folder given as its argument.
#include "platform/native_path.h"
#include "platform/paths.h"
#include "sfx/zip_unpacker.h"

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include "platform/win32/wide_text.h"

#include <windows.h>
#else
#include <limits.h>
#include <unistd.h>
#endif

namespace {

std::string ownPath() {
#ifdef _WIN32
  wchar_t path[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, sizeof path / sizeof *path);
  return length > 0 && length < sizeof path / sizeof *path ? vex::platform::win32::utf8(std::wstring_view(path, length))
                                                           : std::string();
#else
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
#endif
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The messages are UTF-8, as every text of the program; the console shows them so.
  ::SetConsoleOutputCP(CP_UTF8);
#endif
  const std::string self = ownPath();
  if (self.empty()) {
    std::fprintf(stderr, "Не удалось найти файл самораспаковывающегося архива.\n");
    return 1;
  }
  const std::string folder = argc > 1 ? argv[1] : self.substr(0, self.rfind(vex::platform::PathDelimiter));
  std::error_code ec;
  std::filesystem::create_directory(vex::platform::nativePath(folder), ec); // a folder given that is not there yet
  std::string error;
  const auto archive = vex::sfx::ZipUnpacker::open(self, error);
  if (!archive) {
    std::fprintf(stderr, "Ошибка: %s.\n", error.c_str());
    return 1;
  }
  std::size_t count = 0;
  const bool unpacked = archive->unpackInto(folder, [&count](const std::string& path) {
    std::printf("%s\n", path.c_str());
    ++count;
  }, error);
  if (!unpacked) {
    std::fprintf(stderr, "Ошибка: %s.\n", error.c_str());
    return 1;
  }
  std::printf("Распаковано файлов: %zu в %s\n", count, folder.c_str());
  return 0;
}
