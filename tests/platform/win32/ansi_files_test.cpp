// The files that are "ANSI" on Windows (the log, settings and the program's other text files)
// are written in Windows-1251 with CR LF there, and files from the Windows program read back in
// either encoding.
#include "log/log_file.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace vex {
namespace {

constexpr const char* Russian = "Обновление баз: 5 файлов, Ёё";
// The same in Windows-1251.
constexpr const char* RussianCp1251 = "\xCE\xE1\xED\xEE\xE2\xEB\xE5\xED\xE8\xE5 \xE1\xE0\xE7: 5 "
                                      "\xF4\xE0\xE9\xEB\xEE\xE2, \xA8\xB8";

TEST(AnsiFiles, LogLinesAreWindows1251WithCrLf) {
  test::ScratchDir dir;
  const std::string path = dir / "отчет.log";
  {
    LogFile log;
    ASSERT_TRUE(log.open(path, 1 << 20, true));
    log.writeLine(Russian);
    log.writeLine("символ ✓ вне кодовой страницы");
  }
  EXPECT_EQ(test::readFile(path), std::string(RussianCp1251) + "\r\n" + utf8ToCp1251("символ ✓ вне кодовой страницы") +
                                      "\r\n");
  EXPECT_EQ(utf8ToCp1251("✓"), "?");
}

TEST(AnsiFiles, TextFilesAreWrittenInWindows1251AndReadInEitherEncoding) {
  test::ScratchDir dir;
  const std::string written = dir / "Настройки.ini";
  ASSERT_TRUE(writeTextFile(written, std::string("[main]\r\nname=") + Russian + "\r\n"));
  EXPECT_EQ(test::readFile(written), std::string("[main]\r\nname=") + RussianCp1251 + "\r\n");
  EXPECT_EQ(readTextFile(written), std::string("[main]\r\nname=") + Russian + "\r\n");

  const std::string utf8 = dir / "utf8.txt";
  test::writeFile(utf8, std::string("\xEF\xBB\xBF") + Russian);
  EXPECT_EQ(readTextFile(utf8), Russian) << "a UTF-8 file from elsewhere reads as well";
}

} // namespace
} // namespace vex
