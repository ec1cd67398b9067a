// Autostart on Windows: string values of the user's Run key, in the system's registry.
#include "platform/run_entries.h"

#include "platform/registry_store.h"
#include "platform/win32/registry_value.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <random>
#include <string>
#include <vector>

namespace vex::platform {
namespace {

class RunEntriesTest : public ::testing::Test {
protected:
  ~RunEntriesTest() override { entries.remove(identifier); }
  std::optional<std::string> runValue() const {
    const auto value =
        win32::readRegistryValue(HKEY_CURRENT_USER, win32::wide(RunKey.substr(1)), win32::wide(identifier), 0);
    if (!value) return std::nullopt;
    return win32::utf8(value->text);
  }

  RunEntries entries{defaultRunEntriesFolder()};
  const std::string identifier = "Vexbase test " + std::to_string(std::random_device()());
};

// How Windows' own start-up code splits a command line.
std::vector<std::string> splitAsWindowsDoes(const std::string& commandLine) {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(win32::wide(commandLine).c_str(), &count);
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(win32::utf8(words[i]));
  ::LocalFree(words);
  return result;
}

TEST_F(RunEntriesTest, AnEntryIsARunKeyValueUntilRemoved) {
  EXPECT_EQ(entries.place(), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
  const std::string line = RunEntries::commandLine("C:\\Program Files\\Vexbase\\vexbase.exe", "-tray");
  ASSERT_EQ(entries.write(identifier, line), std::nullopt);
  EXPECT_EQ(runValue(), line);

  const std::string changed = RunEntries::commandLine("C:\\Program Files\\Vexbase\\vexbase.exe", "/autohttp");
  ASSERT_EQ(entries.write(identifier, changed), std::nullopt);
  EXPECT_EQ(runValue(), changed) << "writing again replaces the entry";

  EXPECT_EQ(entries.remove(identifier), RunEntries::Removal::Removed);
  EXPECT_EQ(runValue(), std::nullopt);
  EXPECT_EQ(entries.remove(identifier), RunEntries::Removal::Missing);
}

// Windows splits the entry when it starts the program: the program in quotation marks stays
// whole, and the typed words reach it as the user quoted them.
TEST_F(RunEntriesTest, WindowsSplitsTheEntryBackIntoProgramAndTypedWords) {
  struct Case {
    std::string program, typed;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Vexbase\\vexbase.exe", "-tray", {"-tray"}},
      {"D:\\Антивирус Др.Веб\\vexbase.exe", "/autohttp -log:\"C:\\Отчеты\\vex 1.log\"",
       {"/autohttp", "-log:C:\\Отчеты\\vex 1.log"}},
      {"C:\\Vexbase (x86)\\vexbase.exe", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.typed);
    ASSERT_EQ(entries.write(identifier, RunEntries::commandLine(c.program, c.typed)), std::nullopt);
    std::vector<std::string> expected{c.program};
    expected.insert(expected.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(splitAsWindowsDoes(runValue().value_or("")), expected);
  }
}

} // namespace
} // namespace vex::platform
