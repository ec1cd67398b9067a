// The registry store against the system's own registry (Wine's under test.sh): values land in
// the 32-bit view where the anti-virus and the earlier program keep theirs, and read back
// through the store as they were written.
#include "platform/registry_store.h"

#include "platform/win32/registry_value.h"
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace vex::platform {
namespace {

// A key of this test's own below SOFTWARE, removed with everything under it afterwards.
class RegistryStoreTest : public ::testing::TestWithParam<Hive> {
protected:
  RegistryStoreTest() : key("\\SOFTWARE\\Vexbase Tests\\" + std::to_string(std::random_device()())) {}
  ~RegistryStoreTest() override {
    const std::wstring path = win32::wide(key.substr(1));
    ::RegDeleteTreeW(root(), path.c_str());
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      HKEY opened = nullptr;
      if (::RegOpenKeyExW(root(), L"SOFTWARE\\Vexbase Tests", 0, KEY_ALL_ACCESS | view, &opened) == ERROR_SUCCESS) {
        ::RegDeleteTreeW(opened, win32::wide(key.substr(key.rfind('\\') + 1)).c_str());
        ::RegCloseKey(opened);
      }
    }
  }
  HKEY root() const { return GetParam() == Hive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }
  std::optional<win32::RegistryValue> raw(const std::string& name, REGSAM view) const {
    return win32::readRegistryValue(root(), win32::wide(key.substr(1)), win32::wide(name), view);
  }

  RegistryStore store{""};
  const std::string key;
};

TEST_P(RegistryStoreTest, ValuesReadBackAsWritten) {
  ASSERT_TRUE(store.writeString(GetParam(), key, "Path", "C:\\Program Files\\DrWeb\\"));
  ASSERT_TRUE(store.writeString(GetParam(), key, "Имя", "Антивирус"));
  ASSERT_TRUE(store.writeNumber(GetParam(), key, "Version", 4330000u));

  EXPECT_EQ(store.readString(GetParam(), key, "Path"), "C:\\Program Files\\DrWeb\\");
  EXPECT_EQ(store.readString(GetParam(), key, "Имя"), "Антивирус");
  EXPECT_EQ(store.readNumber(GetParam(), key, "Version"), 4330000u);
  EXPECT_EQ(store.readString(GetParam(), key, "Version"), "4330000") << "a number reads as its digits";
  EXPECT_EQ(store.readNumber(GetParam(), key, "Path"), std::nullopt) << "text is no number";
  EXPECT_EQ(store.readString(GetParam(), key, "Missing"), std::nullopt);
  EXPECT_EQ(store.readString(GetParam(), key + "\\Missing", "Path"), std::nullopt);
}

TEST_P(RegistryStoreTest, KeysAndNamesIgnoreLetterCase) {
  ASSERT_TRUE(store.writeString(GetParam(), key, "Path", "first"));
  std::string shouted = key;
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(store.readString(GetParam(), shouted, "PATH"), "first");
  ASSERT_TRUE(store.writeString(GetParam(), shouted, "PATH", "second"));
  EXPECT_EQ(store.readString(GetParam(), key, "path"), "second");
  EXPECT_EQ(store.readString(GetParam(), key.substr(1), "Path"), "second") << "the leading backslash is optional";
}

// The anti-virus and the earlier program are 32-bit: their keys are in the 32-bit view.
TEST_P(RegistryStoreTest, ValuesLandInThe32BitView) {
  ASSERT_TRUE(store.writeString(GetParam(), key, "Path", "C:\\DrWeb\\"));
  const auto seen = raw("Path", KEY_WOW64_32KEY);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->text, L"C:\\DrWeb\\");
  if (GetParam() == Hive::LocalMachine) {
    EXPECT_FALSE(raw("Path", KEY_WOW64_64KEY).has_value()) << "the 64-bit view keeps its own SOFTWARE";
  }
}

TEST_P(RegistryStoreTest, SubkeysComeOnceEach) {
  for (const char* name : {"Engine", "Bases", "Scanner"})
    ASSERT_TRUE(store.writeString(GetParam(), key + "\\" + name, "Version", "1"));
  ASSERT_TRUE(store.writeString(GetParam(), key + "\\Bases", "Count", "2"));
  std::vector<std::string> names = store.subkeys(GetParam(), key);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bases", "Engine", "Scanner"}));
  EXPECT_TRUE(store.subkeys(GetParam(), key + "\\Missing").empty());
}

TEST_P(RegistryStoreTest, RemovingAValueSaysWhetherItWasThere) {
  ASSERT_TRUE(store.writeString(GetParam(), key, "Password", "secret"));
  EXPECT_EQ(store.removeValue(GetParam(), key, "Password"), RegistryStore::Removal::Removed);
  EXPECT_EQ(store.readString(GetParam(), key, "Password"), std::nullopt);
  EXPECT_EQ(store.removeValue(GetParam(), key, "Password"), RegistryStore::Removal::Missing);
  EXPECT_EQ(store.removeValue(GetParam(), key + "\\Missing", "Password"), RegistryStore::Removal::Missing);
}

INSTANTIATE_TEST_SUITE_P(BothHives, RegistryStoreTest, ::testing::Values(Hive::CurrentUser, Hive::LocalMachine),
                         [](const auto& info) { return info.param == Hive::CurrentUser ? "HKCU" : "HKLM"; });

} // namespace
} // namespace vex::platform
