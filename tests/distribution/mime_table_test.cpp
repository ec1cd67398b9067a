/*
 * Checks the extension-to-type table. The table is built from a built-in list merged with a file
 * in mime.types layout, and types are looked up by file name. The tests also cover writing and
 * reading the sorted cache file, and the start-up and rebuild routines that keep the current table
 * in a shared slot. The fixture writes a small types file into its directory, so the results for
 * .txt, .thg and .vdb come from that file and not from the system. The rebuild tests read the
 * recorded log lines to check message order and kinds.
 */
#include "distribution/mime_table.h"

#include "support/engine_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace vex {
namespace {

using Line = test::RecordingUiPort::LogLine;
using ::testing::ElementsAre;

class MimeTableTest : public test::EngineFixture {
protected:
  MimeTableTest() {
    // The file mixes comment lines, tab and multi-space separators, several extensions on one
    // type, a trailing comment and a type with no extensions. It also has a vdb line naming
    // another type, so the fixed .vdb mapping must win over it.
    test::writeFile(systemTypes, "# comment line\n"
                                 "application/x-not-drweb\tvdb\n"
                                 "text/x-special\t\ttxt   text\n"
                                 "image/x-thing  thg # trailing comment\n"
                                 "application/no-extensions\n");
  }

  const std::string systemTypes = dir / "mime.types";
  const std::string cacheFile = dir / MimeCacheName;
  // Handed to rebuildMimeCache in the rebuild tests.
  FolderRoutines folders{log};
};

// Lookup ignores the folder part and the case of the name, so "bases/DRWTODAY.VDB" still finds the
// .vdb entry.
TEST_F(MimeTableTest, VdbIsDrWebWhateverTheSystemSays) {
  const MimeTable table = MimeTable::build(systemTypes);
  EXPECT_EQ(table.typeFor("drwtoday.vdb"), "application/drweb");
  EXPECT_EQ(table.typeFor("bases/DRWTODAY.VDB"), "application/drweb");
}

// The types file replaces the built-in types for .txt and .text, while .zip and .html keep their
// built-in types.
TEST_F(MimeTableTest, SystemTypesJoinAndOverrideTheBuiltInList) {
  const MimeTable table = MimeTable::build(systemTypes);
  EXPECT_EQ(table.typeFor("readme.txt"), "text/x-special");
  EXPECT_EQ(table.typeFor("notes.text"), "text/x-special");
  EXPECT_EQ(table.typeFor("picture.thg"), "image/x-thing");
  EXPECT_EQ(table.typeFor("archive.zip"), "application/zip");
  EXPECT_EQ(table.typeFor("index.html"), "text/html");
}

// The extension comes only from the last path component, so the dot in "folder.d" does not count.
TEST_F(MimeTableTest, UnknownOrMissingExtensionIsOctetStream) {
  const MimeTable table = MimeTable::build(systemTypes);
  EXPECT_EQ(table.typeFor("file.unknownext"), "application/octet-stream");
  EXPECT_EQ(table.typeFor("drweb32"), "application/octet-stream");
  EXPECT_EQ(table.typeFor("folder.d/drweb32"), "application/octet-stream");
}

// Skipped when the machine has no system types file; a real list is expected to give more than 200
// entries.
TEST_F(MimeTableTest, TheRealSystemListIsRead) {
  if (!test::exists(SystemMimeTypes)) GTEST_SKIP() << "no " << SystemMimeTypes;
  const MimeTable table = MimeTable::build();
  EXPECT_GT(table.size(), 200u);
  EXPECT_EQ(table.typeFor("a.vdb"), "application/drweb");
}

// Keys are lower-cased on save (".Zed" becomes ".zed", ".MID" becomes ".mid") and written one
// "key=type" per line, sorted as .abc, .mid, .vdb, .zed.
TEST_F(MimeTableTest, CacheFileIsSortedPairsWithoutRegardToCase) {
  MimeTable table;
  table.set(".Zed", "b/b");
  table.set(".abc", "a/a");
  table.set(".vdb", "application/drweb");
  table.set(".MID", "c/c");
  ASSERT_TRUE(table.save(cacheFile));
  EXPECT_EQ(test::readFile(cacheFile), ".abc=a/a\n.mid=c/c\n.vdb=application/drweb\n.zed=b/b\n");
}

// Besides the round trip, no ".tmp" file may be left beside the cache after save.
TEST_F(MimeTableTest, CacheRoundTripKeepsEveryPair) {
  const MimeTable built = MimeTable::build(systemTypes);
  ASSERT_TRUE(built.save(cacheFile));
  const std::optional<MimeTable> loaded = MimeTable::load(cacheFile);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->lines(), built.lines());
  EXPECT_EQ(loaded->typeFor("x.vdb"), "application/drweb");
  const std::vector<std::string> lines = built.lines();
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  EXPECT_FALSE(test::exists(cacheFile + ".tmp"));
}

// The CRLF ending is dropped from the first line. "rubbish" has no '=' and "=x/y" has an empty
// key, so both are skipped. A missing file gives no table at all.
TEST_F(MimeTableTest, LoadSkipsLinesThatAreNoPairs) {
  test::writeFile(cacheFile, ".vdb=application/drweb\r\nrubbish\n=x/y\n.lst=text/plain\n");
  const std::optional<MimeTable> loaded = MimeTable::load(cacheFile);
  ASSERT_TRUE(loaded);
  EXPECT_THAT(loaded->lines(), ElementsAre(".lst=text/plain", ".vdb=application/drweb"));
  EXPECT_FALSE(MimeTable::load(dir / "missing.mimecache"));
}

// With no cache file, the table is built from the given types file and saved, and the saved file
// reads back the same lines.
TEST_F(MimeTableTest, StartUpBuildsAndSavesWhenThereIsNoCache) {
  const auto table = loadOrBuildMimeTable(cacheFile, log, systemTypes);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->typeFor("a.thg"), "image/x-thing");
  ASSERT_TRUE(test::exists(cacheFile));
  EXPECT_EQ(MimeTable::load(cacheFile)->lines(), table->lines());
}

// An existing cache is used as it stands: only its 2 entries, without the built-in list. The file
// keeps its unsorted order (.vdb before .lst), which shows it was not saved again.
TEST_F(MimeTableTest, StartUpLoadsAnExistingCache) {
  test::writeFile(cacheFile, ".vdb=application/drweb\n.lst=text/x-list\n");
  const auto table = loadOrBuildMimeTable(cacheFile, log, systemTypes);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->size(), 2u);
  EXPECT_EQ(table->typeFor("drweb32.lst"), "text/x-list");
  EXPECT_EQ(test::readFile(cacheFile), ".vdb=application/drweb\n.lst=text/x-list\n");
}

// The slot hands out shared pointers to a const table, so rebuilding swaps the pointer while
// `before` still holds the one-entry table.
TEST_F(MimeTableTest, RebuildReplacesCacheAndTableWithItsLogLines) {
  test::writeFile(cacheFile, ".vdb=application/drweb\n");
  MimeTableSlot slot;
  slot.set(std::make_shared<const MimeTable>(*MimeTable::load(cacheFile)));
  const auto before = slot.get();

  rebuildMimeCache(cacheFile, slot, log, folders, systemTypes);

  const std::string quoted = "\"" + cacheFile + "\".";
  const std::vector<Line> lines = loggedLines();
  const std::vector<Line> expectedTail = {
      {"Удален файл mime-кэша " + quoted, kind::NoError, 1}, {"Сброс MIME кэша", kind::NoError, 2},
      {"Создание нового MIME кэша", kind::NoError, 2},       {"Кэш создан", kind::NoError, 2},
      {"Кэш сохранен в файл " + quoted, kind::NoError, 2},
  };
  ASSERT_GE(lines.size(), expectedTail.size());
  // Only the last five lines are compared, in order: the removal line with number 1, then reset,
  // create, created and saved, each with number 2.
  EXPECT_EQ(std::vector<Line>(lines.end() - static_cast<long>(expectedTail.size()), lines.end()),
            expectedTail);
  ASSERT_TRUE(slot.get());
  EXPECT_NE(slot.get(), before);
  EXPECT_EQ(before->size(), 1u) << "a request holding the old table keeps it whole";
  EXPECT_EQ(slot.get()->typeFor("a.thg"), "image/x-thing");
  EXPECT_EQ(MimeTable::load(cacheFile)->lines(), slot.get()->lines());
}

// With an empty slot and no cache file, neither the removal line nor the reset line is written.
TEST_F(MimeTableTest, RebuildLoadsATableWhenNoneWasLoaded) {
  MimeTableSlot slot;
  rebuildMimeCache(cacheFile, slot, log, folders, systemTypes);
  EXPECT_THAT(logged(), ElementsAre("Создание нового MIME кэша", "Кэш создан",
                                    "Кэш сохранен в файл \"" + cacheFile + "\"."));
  ASSERT_TRUE(slot.get());
  EXPECT_EQ(slot.get()->typeFor("x.vdb"), "application/drweb");
}

// The save fails because the folder does not exist. The error, with number 3, is the last line,
// yet the slot still gets the built table.
TEST_F(MimeTableTest, RebuildReportsACacheThatCannotBeSaved) {
  MimeTableSlot slot;
  const std::string unwritable = dir / (std::string("no-such-folder/") + MimeCacheName);
  rebuildMimeCache(unwritable, slot, log, folders, systemTypes);
  EXPECT_EQ(loggedLines().back(),
            (Line{"Невозможно сохранить MIME кэш в файл \"" + unwritable + "\".", kind::Error, 3}));
  EXPECT_TRUE(slot.get()) << "the table still serves this run";
}

} // namespace
} // namespace vex
