/*
 * Checks the removal of two groups of anti-virus base files from a bases folder. Each group is
 * removed by an exact name and by a file mask. A read-only file and a description text go as well,
 * and folders stay. A file that cannot be removed is logged as an error while the other files are
 * still tried. Each test runs a removal on a folder filled by the fixture and compares only the
 * removal's own log lines.
 */
#include "maintenance/extended_bases.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;
using Line = test::RecordingUiPort::LogLine;

class ExtendedBasesTest : public test::EngineFixture {
protected:
  ExtendedBasesTest() {
    // This folder's name fits the risky group's mask, so it shows that only files are removed.
    fs::create_directories(bases + "dwr-folder");
    // Each file holds its own name as content. drwebase.vdb belongs to neither group and must
    // survive both removals.
    for (const char* name : {"drwebase.vdb", "drwnasty.vdb", "dwntoday.vdb", "dwn50001.vdb", "drwrisky.vdb",
                             "dwr50001.vdb", "dwrnews.txt"})
      test::writeFile(bases + name, name);
  }
  // This removal's own lines, without those of the deletion routine.
  std::vector<Line> ownLines() const {
    std::vector<Line> lines = loggedLines();
    // Lines from the deletion routine either start with "Файл " or contain " файл ". They are
    // dropped so the expected lists do not depend on that routine's wording.
    std::erase_if(lines, [](const Line& line) {
      return line.text.starts_with("Файл ") || line.text.find(" файл ") != std::string::npos;
    });
    return lines;
  }
  std::string bases = dir / "bases/";
  FolderRoutines folders{log};
};

TEST_F(ExtendedBasesTest, NastyBasesGoByNameAndByMask) {
  removeNastyBases(log, folders, bases);
  // The order is fixed: the named file first, then the mask's matches in name order.
  EXPECT_EQ(ownLines(), (std::vector<Line>{{"Успешно удален \"" + bases + "drwnasty.vdb\".", kind::NoError, 2},
                                           {"Успешно удален \"" + bases + "dwn50001.vdb\".", kind::NoError, 2},
                                           {"Успешно удален \"" + bases + "dwntoday.vdb\".", kind::NoError, 2}}));
  EXPECT_TRUE(fs::exists(bases + "drwebase.vdb"));
  EXPECT_TRUE(fs::exists(bases + "drwrisky.vdb"));

  ui.clear();
  removeNastyBases(log, folders, bases);
  // On a second run the named file is reported as already absent, while the mask matches nothing
  // and adds no line.
  EXPECT_EQ(ownLines(), (std::vector<Line>{{"Уже отсутствует \"" + bases + "drwnasty.vdb\".", kind::NoError, 2}}));
}

TEST_F(ExtendedBasesTest, RiskyBasesIncludingReadOnlyOnesAndDescriptions) {
  // The file is made read-only to show that the permission bit does not stop its removal.
  chmod((bases + "drwrisky.vdb").c_str(), 0444);
  removeRiskyBases(log, folders, bases);
  EXPECT_EQ(ownLines(), (std::vector<Line>{{"Успешно удален \"" + bases + "drwrisky.vdb\".", kind::NoError, 2},
                                           {"Уже отсутствует \"" + bases + "dwrtoday.vdb\".", kind::NoError, 2},
                                           {"Успешно удален \"" + bases + "dwr50001.vdb\".", kind::NoError, 2},
                                           {"Успешно удален \"" + bases + "dwrnews.txt\".", kind::NoError, 2}}));
  EXPECT_TRUE(fs::is_directory(bases + "dwr-folder")) << "folders are not files";
  EXPECT_TRUE(fs::exists(bases + "dwntoday.vdb"));
}

TEST_F(ExtendedBasesTest, AFileThatCannotGoIsReportedAndTheRestStillGo) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  test::WithoutPermissionOverride asUser;
  fs::create_directories(dir / "locked");
  test::writeFile(dir / "locked/drwnasty.vdb", "x");
  test::writeFile(dir / "locked/dwn50001.vdb", "x");
  // A folder without write permission keeps its entries from being unlinked.
  chmod((dir / "locked").c_str(), 0555);
  removeNastyBases(log, folders, dir / "locked");
  const auto lines = ownLines();
  // Permissions come back before the ASSERT, because a failed ASSERT returns at once and would
  // leave the folder locked.
  chmod((dir / "locked").c_str(), 0755);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Line{"Невозможно удалить \"" + (dir / "locked/drwnasty.vdb") + "\".", kind::Error, 3}));
  EXPECT_EQ(lines[1].kind, kind::Error);
}

} // namespace
} // namespace vex
