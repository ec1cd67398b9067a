// A base that another program holds open without sharing its deletion (a resident monitor)
// cannot be replaced on Windows: it waits beside its target, and both Windows and the
// program's own list know when to put it in place.
#include "update/internet_update_fixture.h"
#include "update/pending_replacements.h"

#include "platform/win32/wide_text.h"
#include "support/win32/pending_renames.h"

#include <gmock/gmock.h>

#include <windows.h>

namespace vex {
namespace {

using ::testing::Contains;

// The file opened for reading by "another program", which lets others read it only.
class HeldOpen {
public:
  explicit HeldOpen(const std::string& path)
      : m_handle(::CreateFileW(platform::win32::wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() { release(); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool held() const { return m_handle != INVALID_HANDLE_VALUE; }
  void release() {
    if (held()) ::CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
  }

private:
  HANDLE m_handle;
};

TEST_F(InternetUpdateTest, ALockedBaseWaitsForTheNextStart) {
  test::forgetPendingRenames();
  test::writeFile(bases + "drw50001.vdb", "old");
  publish("drw50001.vdb", "new");
  writeList({"+drw50001.vdb, " + hex(crcOf("new"))});
  const auto mirror = startMirror();
  settings.setChecked("autome", true);
  HeldOpen monitor(bases + "drw50001.vdb");
  ASSERT_TRUE(monitor.held());

  runUpdate(mirror);
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "old") << ::testing::PrintToString(ui.logTexts());
  EXPECT_EQ(test::readFile(bases + "drw50001.ne$"), "new");
  EXPECT_THAT(test::pendingRenames(), Contains("!" + test::pendingRenamePath(bases + "drw50001.vdb")));
  EXPECT_THAT(test::readFile(dir.path() + "/pending"), ::testing::HasSubstr(bases + "drw50001.vdb"));

  // At the next start of the program (Windows did not restart meanwhile), once it is free.
  monitor.release();
  const EntryFolders folders = entryFoldersOf(settings, {program, system, dir.path() + "/config/"}, {});
  EXPECT_EQ(PendingReplacements(dir.path() + "/pending").applyAll(log, folders), 1);
  EXPECT_EQ(test::readFile(bases + "drw50001.vdb"), "new");
  EXPECT_FALSE(test::exists(bases + "drw50001.ne$"));
  test::forgetPendingRenames();
}

} // namespace
} // namespace vex
