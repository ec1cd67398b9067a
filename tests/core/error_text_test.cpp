#include "core/error_text.h"
#include "core/exception_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <new>
#include <regex>

namespace vex {
namespace {

// The user reads Russian: no Latin word of the C library may slip through.
bool hasLatinLetter(const std::string& text) { return std::regex_search(text, std::regex("[A-Za-z]")); }

TEST(SystemErrorText, EveryNumberReadsInRussian) {
  for (int code = 1; code < 200; ++code) {
    const std::string text = systemErrorText(code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_FALSE(hasLatinLetter(text)) << code << ": " << text;
  }
}

TEST(SystemErrorText, TheNumbersFilesAndNetworksGive) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {ENOENT, "нет такого файла или каталога"},
      {EACCES, "отказано в доступе"},
      {ENOSPC, "на устройстве не осталось свободного места"},
      {EROFS, "файловая система доступна только для чтения"},
      {ECONNREFUSED, "в соединении отказано"},
      {ETIMEDOUT, "время ожидания соединения истекло"},
      {EWOULDBLOCK, "ресурс временно недоступен"},
      {9999, "системная ошибка 9999"},
      {-1, "системная ошибка -1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(systemErrorText(c.code), c.text) << c.code;
}

TEST(ErrorCodeText, SystemCategoriesReadAsTheirNumbers) {
  EXPECT_EQ(errorCodeText(std::make_error_code(std::errc::permission_denied)), "отказано в доступе");
  EXPECT_EQ(errorCodeText(std::error_code(ENOSPC, std::system_category())),
            "на устройстве не осталось свободного места");
  EXPECT_EQ(errorCodeText(std::make_error_code(std::future_errc::no_state)),
            "ошибка " + std::to_string(static_cast<int>(std::future_errc::no_state)));
}

TEST(ExceptionText, TheStandardLibrarysExceptionsInTheProgramsWords) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path missing = "/nonexistent-vexbase/папка с пробелом/file";
  try {
    fs::copy_file(missing, "/nonexistent-vexbase/target");
    FAIL() << "copying a missing file succeeded";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(exceptionText(error),
              "нет такого файла или каталога: '" + missing.string() + "', '/nonexistent-vexbase/target'");
  }
  EXPECT_EQ(exceptionText(fs::filesystem_error("x", std::make_error_code(std::errc::file_exists))),
            "файл уже существует");
  EXPECT_EQ(exceptionText(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))),
            "ресурс временно недоступен");
  EXPECT_EQ(exceptionText(std::bad_alloc()), "недостаточно памяти");
  // The program's own exceptions carry their words already.
  EXPECT_EQ(exceptionText(std::runtime_error("Невозможно прочитать файл")), "Невозможно прочитать файл");
}

} // namespace
} // namespace vex
