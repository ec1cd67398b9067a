/*
 * Tests FileCopier's ways of placing a file: the plain copy behind CopyFileAdv and MoveFileAdv,
 * and the buffered AltCopyFile. It checks both the files left on disk and the exact log lines each
 * path writes. Each test builds a fresh copier through the fixture, sharing its log and checksum,
 * so CRC lines from comparisons land in the same recorded log. On POSIX a file size limit acts as
 * a full disk so that a copy can fail half way, and the last test covers turning kilobyte text
 * into a buffer size.
 */
#include "files/file_copier.h"
#include "files/file_info.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace vex {
namespace {

namespace fs = std::filesystem;
using Line = test::RecordingUiPort::LogLine;

#ifndef _WIN32
// Lets a test make writes past a size fail, as on a full disk (POSIX only: Windows has no
// file size limit to set).
class FileSizeLimit {
public:
  // The current limit is saved first so the destructor can restore it. SIGXFSZ is ignored because
  // crossing the limit otherwise ends the process, while ignored it only makes the write fail. The
  // hard maximum is kept, so only the soft limit changes.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, m_saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and handler, so later writes in the test can again go past the small
  // limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_oldHandler);
  }

private:
  rlimit m_saved{};
  void (*m_oldHandler)(int) = nullptr;
};
#endif

// True only when stat succeeds and the owner write bit is set; a failed stat counts as not
// writable.
bool isWritable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

// Names are sorted so the list can be compared with expected vectors whatever order the directory
// is read in.
std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FileCopierTest : public test::EngineFixture {
protected:
  // Each call makes a new copier with the given options, so one test can try several option sets
  // against the same log and checksum.
  FileCopier copier(CopyOptions options = {}) { return FileCopier(log, checksum, options); }

  FileChecksum checksum{log, dialogs};
  std::string source = dir / "source.vdb";
  std::string target = dir / "target.vdb";
};

// A finished download takes its target's place itself on one file system; the alternative
// copy, an identical target and another file system still copy.
TEST_F(FileCopierTest, MoveTakesTheTargetsPlaceWhereItCanAndCopiesElsewhere) {
  // The other file system is used only if /dev/shm is on a different device from the test folder
  // and is writable; otherwise that case is dropped.
  const std::string otherFileSystem = "/dev/shm";
  struct stat here {}, there {};
  const bool haveOther = stat(otherFileSystem.c_str(), &there) == 0 && stat(dir.path().c_str(), &here) == 0 &&
                         here.st_dev != there.st_dev && access(otherFileSystem.c_str(), W_OK) == 0;
  struct Case {
    const char* label;
    std::string source;
    CopyOptions options;
    const char* oldTarget; // nullptr: no target yet
    bool sourceStays;
  };
  std::vector<Case> cases = {
      {"new target", source, {}, nullptr, false},
      {"older target", source, {}, "older base", false},
      {"identical target", source, {}, "new base", true},
      {"alternative copy", source, CopyOptions{true, false, 4096}, "older base", true},
  };
  // The process id keeps this name apart from other runs that share the folder.
  const std::string elsewhere = otherFileSystem + "/vexbase-move-test-" + std::to_string(getpid());
  if (haveOther) cases.push_back({"another file system", elsewhere, {}, "older base", true});
  // Each case rewrites the source and resets the target, so no case sees another's files.
  for (const Case& c : cases) {
    test::writeFile(c.source, "new base");
    fs::remove(target);
    if (c.oldTarget) test::writeFile(target, c.oldTarget);

    EXPECT_TRUE(copier(c.options).MoveFileAdv(c.source, target, false)) << c.label;
    EXPECT_EQ(test::readFile(target), "new base") << c.label;
    EXPECT_EQ(test::exists(c.source), c.sourceStays) << c.label;
    // The folder holds the target alone, plus the source when the source stays and lives there.
    // For example, "identical target" expects 2 entries, "new target" expects 1, and "another file
    // system" expects 1 because its source is outside the folder.
    EXPECT_EQ(folderEntries(dir.path()).size(), c.sourceStays && c.source == source ? 2u : 1u)
        << c.label << ": no staged file is left";
    // Removes a source that stayed, so the next case starts from a fresh write.
    fs::remove(c.source);
  }
}

TEST_F(FileCopierTest, CopyOntoItsOwnPathIsRefusedEvenWhenQuiet) {
  test::writeFile(source, "x");
  // Quiet mode does not soften this refusal: both passes expect the same Error line at level 3.
  for (bool quiet : {false, true}) {
    ui.clear();
    EXPECT_FALSE(copier().CopyFileAdv(source, source, quiet));
    EXPECT_EQ(loggedLines(), (std::vector<Line>{
        {"CopyFileAdv: Попытка копирования файла по своему пути: '" + source + "'.", kind::Error, 3}}));
  }
}

TEST_F(FileCopierTest, NewTargetIsCopiedWithTheSourceStamps) {
  test::writeFile(source, "fresh base");
  // The stamp is set two days back so a stamp copied from the source can't be confused with the
  // copy's own creation time.
  fs::last_write_time(source, fs::file_time_type::clock::now() - std::chrono::hours(48));
  const fs::file_time_type stamp = fs::last_write_time(source); // Windows keeps whole seconds
  // The source is made read-only to check that the copy gets its content and time but not this
  // attribute.
  chmod(source.c_str(), 0444);

  EXPECT_TRUE(copier().CopyFileAdv(source, target, false));
  EXPECT_EQ(test::readFile(target), "fresh base");
  EXPECT_EQ(fs::last_write_time(target), stamp);
  EXPECT_TRUE(isWritable(target)) << "the copy's read-only attribute is cleared";
  EXPECT_EQ(logged(), (std::vector<std::string>{
      "CopyFileAdv: Скопирован " + source + " в " + target + ".",
      "CopyFileAdv: Успешно установленны аттрибуты для файла '" + target + "'."}));
}

TEST_F(FileCopierTest, IdenticalTargetIsLeftAloneAndMadeWritable) {
  test::writeFile(source, "same");
  test::writeFile(target, "same");
  chmod(target.c_str(), 0444);
  // An unchanged modification time is the evidence that no copy took place.
  const auto before = fs::last_write_time(target);

  EXPECT_TRUE(copier().CopyFileAdv(source, target, false));
  EXPECT_EQ(fs::last_write_time(target), before) << "nothing copied";
  EXPECT_TRUE(isWritable(target));
  const auto lines = logged();
  // Comparing the equal-sized files gives two CRC lines, followed by the notice that the target is
  // identical.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("CRC32: " + source + "="));
  EXPECT_TRUE(lines[1].starts_with("CRC32: " + target + "="));
  EXPECT_EQ(lines[2], "SmartCopy: файл '" + target + "' уже существует и идентичен.");
}

TEST_F(FileCopierTest, DifferentReadOnlyTargetIsReplaced) {
  struct Case {
    const char* name;
    const char* old;
    // Same-sized files are compared by CRC, which logs two lines. A different size settles the
    // comparison without reading the files, so no CRC lines are logged.
    std::size_t crcLines;
  } cases[] = {{"same size", "BBBB", 2}, {"other size: no CRC is taken", "old longer", 0}};
  for (const auto& c : cases) {
    ui.clear();
    test::writeFile(source, "AAAA");
    test::writeFile(target, c.old);
    chmod(target.c_str(), 0444);
    EXPECT_TRUE(copier().CopyFileAdv(source, target, false)) << c.name;
    EXPECT_EQ(test::readFile(target), "AAAA");
    auto lines = logged();
    ASSERT_EQ(lines.size(), c.crcLines + 4) << c.name;
    // The CRC lines carry content-dependent values, so they are dropped before the exact
    // comparison. For example, the "same size" case logs 6 lines and keeps the last 4.
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(c.crcLines));
    EXPECT_EQ(lines, (std::vector<std::string>{
        "CopyFileAdv: Подготовлен к удалению файл '" + target + "'.",
        "CopyFileAdv: Удален ранее существующий файл '" + target + "'.",
        "CopyFileAdv: Скопирован " + source + " в " + target + ".",
        "CopyFileAdv: Успешно установленны аттрибуты для файла '" + target + "'."})) << c.name;
    // Replacing a read-only target is routine, so no line may be marked as an error.
    for (const auto& l : loggedLines()) EXPECT_EQ(l.kind, kind::NoError);
  }
}

TEST_F(FileCopierTest, TargetThatCannotBeReplacedStaysAsItWas) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  // Quiet mode turns both failure lines into NoError at level 1 and changes the copy error's
  // wording; the first line stays at level 0 either way.
  struct Case {
    bool quiet;
    LogKind kind;
    LogLevel level;
    std::string copyError;
  } cases[] = {
      {false, kind::Error, 3, "CopyFileAdv: Ошибка копирования "},
      {true, kind::NoError, 1, "CopyFileAdv: Файл не может быть копированан "},
  };
  const std::string lockedFolder = dir / "locked";
  fs::create_directory(lockedFolder);
  const std::string lockedTarget = lockedFolder + "/drw.vdb";
  test::writeFile(source, "new content");
  test::writeFile(lockedTarget, "old");
  // A folder without write permission keeps the old file but blocks removing it, so the copy stops
  // at the delete step.
  chmod(lockedFolder.c_str(), 0555);
  test::WithoutPermissionOverride asUser;
  for (const auto& c : cases) {
    ui.clear();
    EXPECT_FALSE(copier().CopyFileAdv(source, lockedTarget, c.quiet));
    EXPECT_EQ(test::readFile(lockedTarget), "old");
    EXPECT_EQ(loggedLines(), (std::vector<Line>{
        {"CopyFileAdv: Подготовлен к удалению файл '" + lockedTarget + "'.", kind::NoError, 0},
        {"CopyFileAdv: Ошибка при удалении файла. Доступ к файлу запрещен '" + lockedTarget + "'.", c.kind, c.level},
        {c.copyError + source + " в " + lockedTarget + ".", c.kind, c.level}}));
  }
}

TEST_F(FileCopierTest, MissingSourceAndTargetGiveTheCopyError) {
  EXPECT_FALSE(copier().CopyFileAdv(source, target, false));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{
      {"CopyFileAdv: Ошибка копирования " + source + " в " + target + ".", kind::Error, 3}}));
  // Neither a target nor any staged file may appear after the failure.
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{}) << "no half-made file left";
}

// Comparing an installed file with a source that cannot be read (gone, or unreadable): the
// copy fails with the file named, and no error escapes to stop the caller's other files.
TEST_F(FileCopierTest, UnreadableSourceAgainstAnExistingTargetIsAFailedCopy) {
  for (const bool quiet : {false, true}) {
    ui.clear();
    test::writeFile(target, "old");
    // The source was never written, so opening it fails while the existing target is being
    // compared.
    EXPECT_FALSE(copier().CopyFileAdv(source, target, quiet));
    EXPECT_EQ(test::readFile(target), "old");
    const LogKind kind = quiet ? kind::NoError : kind::Error;
    const LogLevel level = quiet ? 1 : 3;
    // Two lines are expected, but only the first, which names the source that could not be opened,
    // is checked exactly.
    ASSERT_EQ(loggedLines().size(), 2u);
    EXPECT_EQ(loggedLines()[0].text,
              "CopyFileAdv: Невозможно открыть файл '" + source + "': нет такого файла или каталога.");
    EXPECT_EQ(loggedLines()[0].kind, kind);
    EXPECT_EQ(loggedLines()[0].level, level);
  }
}

#ifndef _WIN32
TEST_F(FileCopierTest, CopyFailingHalfWayKeepsTheOldBase) {
  // Runs once for each copy path, plain and alternative.
  for (bool alt : {false, true}) {
    ui.clear();
    test::writeFile(source, std::string(64 * 1024, 'n'));
    test::writeFile(target, "old base");
    {
      // With a 4096-byte limit and a 1024-byte buffer, writing the 64 KiB source fails after four
      // buffers. The block scope lifts the limit before the next pass rewrites the 64 KiB source.
      FileSizeLimit fullDisk(4096);
      EXPECT_FALSE(copier({.altCopy = alt, .bufferSize = 1024}).CopyFileAdv(source, target, false));
    }
    EXPECT_EQ(test::readFile(target), "old base") << "alt " << alt;
    // Only the two original files remain: no partial or staged copy survives.
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"source.vdb", "target.vdb"}));
    EXPECT_EQ(logged().back(), "CopyFileAdv: Ошибка копирования " + source + " в " + target + ".");
    if (alt) {
      // The alternative path logs its own write error just before the final copy error.
      EXPECT_EQ(logged()[logged().size() - 2], "Ошибка при записи файла " + target);
    }
  }
}
#endif

TEST_F(FileCopierTest, AltCopyWithEveryBufferSize) {
  std::string content(10000, '\0');
  // Byte values cycle through 251, a prime, so the pattern never lines up with a buffer boundary,
  // and zero bytes are included.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  test::writeFile(source, content);
  // The sizes cover several cases: one byte; 1024, which leaves a 784-byte tail (10000 = 9*1024 +
  // 784); 9999, which leaves a 1-byte tail; exactly the file size; and larger than the file.
  for (std::size_t buffer : {1u, 1024u, 9999u, 10000u, 65536u}) {
    ui.clear();
    fs::remove(target);
    EXPECT_TRUE(copier({.altCopy = true, .bufferSize = buffer}).AltCopyFile(source, target)) << buffer;
    EXPECT_EQ(test::readFile(target), content) << buffer;
    EXPECT_TRUE(logged().empty()) << "no CRC lines without the paranoid option";
  }
}

TEST_F(FileCopierTest, ParanoidAltCopyComparesTheCrcs) {
  // "123456789" is the standard CRC-32 check input, and its CRC-32 is the number both lines must
  // show.
  test::writeFile(source, "123456789");
  EXPECT_TRUE(copier({.altCopy = true, .paranoid = true}).AltCopyFile(source, target));
  EXPECT_EQ(logged(), (std::vector<std::string>{"CRC32: " + source + "=3421780262",
                                                "CRC32: " + target + "=3421780262"}));
}

TEST_F(FileCopierTest, AltCopyFailures) {
  const CopyOptions alt{.altCopy = true};
  // No source has been written yet, so this checks the open failure. The second half fails on a
  // target inside a folder that doesn't exist.
  EXPECT_FALSE(copier(alt).AltCopyFile(source, target));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{{"Невозможно открыть файл " + source, kind::Error, 2}}));

  ui.clear();
  test::writeFile(source, "x");
  const std::string nowhere = dir / "no-folder/target.vdb";
  EXPECT_FALSE(copier(alt).AltCopyFile(source, nowhere));
  EXPECT_EQ(loggedLines(), (std::vector<Line>{{"Невозможно создать файл " + nowhere, kind::Error, 2}}));
}

TEST_F(FileCopierTest, AltCopyThroughCopyFileAdvReplacesTheTarget) {
  test::writeFile(source, "new");
  test::writeFile(target, "older");
  // "older" differs in size from "new", so the replace path runs with the alternative copier and
  // the paranoid check.
  EXPECT_TRUE(copier({.altCopy = true, .paranoid = true}).CopyFileAdv(source, target, false));
  EXPECT_EQ(test::readFile(target), "new");
  EXPECT_EQ(logged().back(), "CopyFileAdv: Успешно установленны аттрибуты для файла '" + target + "'.");
}

TEST(CopyBuffer, KilobytesTextGivesBytes) {
  struct Case {
    const char* text;
    std::size_t bytes;
  } cases[] = {{"64", 65536}, {"128", 131072}, {"1", 1024}, {"", 65536},
               {"abc", 65536}, {"12kb", 65536}, {"0", 65536}, {"-5", 65536}};
  // The text is read as kilobytes: "64" gives 64*1024 = 65536 and "1" gives 1024. Empty,
  // non-numeric, suffixed, zero and negative text all fall back to 65536.
  for (const auto& c : cases) EXPECT_EQ(copyBufferBytes(c.text), c.bytes) << c.text;
}

} // namespace
} // namespace vex
