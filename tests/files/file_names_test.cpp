#include "files/file_copier.h"
#include "files/file_info.h"
#include "files/folder_routines.h"
#include "translit/text_file.h"

#include "support/engine_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace vex {
namespace {

// Names the user's folders really have. Each routine below reaches the file by its UTF-8
// name; a routine that hands the system other letters finds nothing, and the folder listing,
// which reads the names back from the system, shows the letters that ended up on disk.
struct NamedFiles {
  const char* folder;
  const char* file;
  const char* copy;
  const char* fresh; // a file of the folder that takes the first folder's place
};

const NamedFiles Table[] = {
    {"Базы Др.Веб", "обновление.vdb", "копия ёлки.vdb", "новая.vdb"},
    {"with blank", "drw 32.vdb", "copy of drw.vdb", "fresh one.vdb"},
};

class FileNamesTest : public test::EngineFixture {
protected:
  FolderRoutines folders{log};
  FileChecksum checksum{log, dialogs};
  FileCopier copier{log, checksum, CopyOptions{}};
};

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FileNamesTest, EveryFileRoutineReachesTheNamedFile) {
  const std::string content = "DrWeb base";
  for (const NamedFiles& names : Table) {
    SCOPED_TRACE(names.folder);
    const std::string folder = dir / names.folder;
    const std::string file = folder + "/" + names.file;
    const std::string copy = folder + "/" + names.copy;

    ASSERT_TRUE(folders.PrepareFolder(folder));
    EXPECT_TRUE(isFolder(folder));
    ASSERT_TRUE(writeTextFile(file, content));
    EXPECT_TRUE(entryExists(file));
    EXPECT_EQ(readFileBytes(file), content);
    EXPECT_EQ(FileSize64(file), static_cast<std::int64_t>(content.size()));
    const std::optional<FileStamp> stamp = fileStamp(file);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, static_cast<std::int64_t>(content.size()));
    EXPECT_LE(std::abs(stamp->modified - std::time(nullptr)), 60);

    ASSERT_TRUE(copier.CopyFileAdv(file, copy, false));
    EXPECT_TRUE(sameFileContent(file, copy));
    EXPECT_EQ(fileNamesIn(folder), sorted({names.file, names.copy}));
    EXPECT_TRUE(sameFolder(folder, folder + "/"));

    const std::string fresh = folder + " 2";
    ASSERT_TRUE(folders.PrepareFolder(fresh));
    ASSERT_TRUE(writeTextFile(fresh + "/" + names.fresh, content));
    ASSERT_TRUE(folders.replaceFolder(fresh, folder));
    EXPECT_FALSE(entryExists(fresh));
    EXPECT_EQ(fileNamesIn(folder), std::vector<std::string>{names.fresh});

    EXPECT_TRUE(folders.DeleteFileLogged(folder + "/" + names.fresh));
    EXPECT_TRUE(fileNamesIn(folder).empty());
    EXPECT_TRUE(folders.TarnKillDir(folder));
    EXPECT_FALSE(entryExists(folder));
  }
}

} // namespace
} // namespace vex
