#include "update/pending_replacements.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;

class PendingReplacementsTest : public test::EngineFixture {
protected:
  PendingReplacementsTest() {
    for (const std::string& folder : {bases, antivirus, config, outside}) fs::create_directories(folder);
    test::writeFile(outside + "victim", "the user's file");
#ifndef _WIN32
    fs::create_directory_symlink(outside, bases + "link");
#endif
  }
  void stage(const std::string& staged, const std::string& content = "staged") { test::writeFile(staged, content); }
  std::string refused(const std::string& target) const {
    return "Отложенная замена отклонена: '" + target + "' вне каталогов, которые меняет обновление.";
  }

  std::string bases = dir / "bases/";
  std::string antivirus = dir / "antivirus/";
  std::string config = dir / "config/";
  std::string outside = dir / "outside/";
  std::string listPath = config + PendingReplacements::FileName;
  EntryFolders folders{bases, antivirus, {dir / "program/", dir / "system", config}, {config + "vexbase.ini"}};
  PendingReplacements pending{listPath};
};

// A list may have been written by anyone who could write the settings folder: only a staged
// file beside its target, in a folder an update writes, is ever put in place.
TEST_F(PendingReplacementsTest, OnlyStagedFilesBesideTargetsInTheUpdateFoldersArePutInPlace) {
  SKIP_ON_WINDOWS(vex::test::NoSymbolicLinks);
  stage(bases + "drw1.ne$", "new base");
  stage(outside + "victim.ne$");
  stage(bases + "drw2.ne$");
  stage(config + "vexbase.ne$");
  struct Entry {
    std::string staged, target;
  };
  const Entry hostile[] = {
      {outside + "victim.ne$", outside + "victim"},          // outside every folder
      {bases + "drw2.ne$", outside + "victim"},             // not beside its target
      {bases + "link/victim.ne$", bases + "link/victim"},   // through a link that leads out
      {bases + "../outside/victim.ne$", bases + "../outside/victim"},
      {config + "vexbase.ne$", config + "vexbase.ini"},     // the program's own file
      {bases + "drw3.vdb", bases + "drw4.vdb"},             // not a staged name
  };
  std::string list = bases + "drw1.ne$ -> " + bases + "drw1.vdb\n";
  for (const Entry& entry : hostile) list += entry.staged + " -> " + entry.target + "\n";
  test::writeFile(listPath, list);

  EXPECT_EQ(pending.applyAll(log, folders), 1);
  EXPECT_EQ(test::readFile(bases + "drw1.vdb"), "new base");
  EXPECT_EQ(test::readFile(outside + "victim"), "the user's file");
  EXPECT_FALSE(test::exists(config + "vexbase.ini"));
  for (const Entry& entry : hostile) EXPECT_THAT(logged(), Contains(refused(entry.target)));
  EXPECT_FALSE(test::exists(listPath)) << "refused entries are dropped";
  EXPECT_TRUE(test::exists(outside + "victim.ne$")) << "nothing named by a refused entry is touched";
}

// A newer install makes the waiting copy stale: at the next start it must not roll the file
// back.
TEST_F(PendingReplacementsTest, AnInstallCancelsTheCopyWaitingForItsTarget) {
  stage(bases + "drw1.ne$", "older");
  stage(bases + "drw2.ne$", "waits on");
  ASSERT_TRUE(pending.schedule(bases + "drw1.ne$", bases + "drw1.vdb"));
  ASSERT_TRUE(pending.schedule(bases + "drw2.ne$", bases + "drw2.vdb"));
  test::writeFile(bases + "drw1.vdb", "newer");
  pending.cancel(bases + "drw1.vdb", log);
  EXPECT_FALSE(test::exists(bases + "drw1.ne$"));

  EXPECT_EQ(pending.applyAll(log, folders), 1);
  EXPECT_EQ(test::readFile(bases + "drw1.vdb"), "newer");
  EXPECT_EQ(test::readFile(bases + "drw2.vdb"), "waits on");
}

TEST_F(PendingReplacementsTest, ASecondScheduleForATargetReplacesTheFirst) {
  stage(bases + "drw1.ne$", "second");
  ASSERT_TRUE(pending.schedule(bases + "drw1.ne$", bases + "drw1.vdb"));
  ASSERT_TRUE(pending.schedule(bases + "drw1.ne$", bases + "drw1.vdb"));
  EXPECT_EQ(test::readFile(listPath), bases + "drw1.ne$ -> " + bases + "drw1.vdb\n");
  EXPECT_EQ(pending.applyAll(log, folders), 1);
  EXPECT_EQ(test::readFile(bases + "drw1.vdb"), "second");
}

} // namespace
} // namespace vex
