#include "core/exception_text.h"

#include "core/error_text.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace vex {

std::string exceptionText(const std::exception& error) {
  if (const auto* fileError = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
    std::string text = errorCodeText(fileError->code());
    const char* separator = ": ";
    for (const std::filesystem::path* path : {&fileError->path1(), &fileError->path2()}) {
      if (path->empty()) continue;
      text += separator + ("'" + path->string() + "'");
      separator = ", ";
    }
    return text;
  }
  if (const auto* systemError = dynamic_cast<const std::system_error*>(&error))
    return errorCodeText(systemError->code());
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "недостаточно памяти";
  return error.what();
}

} // namespace vex
