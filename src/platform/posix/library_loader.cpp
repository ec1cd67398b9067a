#include "platform/library_loader.h"

#include <dlfcn.h>

namespace vex::platform {

void* loadLibrarySymbol(const std::string& file, const char* symbol, std::string& error) {
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = ::dlerror();
    return nullptr;
  }
  void* found = ::dlsym(library, symbol);
  if (!found) error = ::dlerror();
  return found;
}

} // namespace vex::platform
