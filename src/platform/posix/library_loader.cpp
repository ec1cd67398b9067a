#include "platform/library_loader.h"

#include "core/error_text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>

namespace vex::platform {

// The loader's own reasons are English; a file that is there but will not load is most often
// missing a library it needs, which ldd lists.
void* loadLibrarySymbol(const std::string& file, const char* symbol, std::string& error) {
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = ::access(file.c_str(), R_OK) != 0
                ? systemErrorText(errno)
                : "файл не загружается как библиотека: он поврежден или ему недостает других библиотек (их покажет ldd)";
    return nullptr;
  }
  void* found = ::dlsym(library, symbol);
  if (!found) error = "в библиотеке нет функции " + std::string(symbol);
  return found;
}

} // namespace vex::platform
