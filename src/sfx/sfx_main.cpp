// The self-extractor module: a small program that the archive page puts in front of a zip
// archive. Run, it unpacks the archive appended to itself into its own folder, or into the
// folder given as its argument.
#include "sfx/zip_unpacker.h"

#include <cstdio>
#include <string>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ownPath() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

int main(int argc, char** argv) {
  const std::string self = ownPath();
  if (self.empty()) {
    std::fprintf(stderr, "Не удалось найти файл самораспаковывающегося архива.\n");
    return 1;
  }
  const std::string folder = argc > 1 ? argv[1] : self.substr(0, self.rfind('/'));
  ::mkdir(folder.c_str(), 0755); // a folder given that is not there yet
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
