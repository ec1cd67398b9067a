/*
 * Tests backup copying of base files into several folders. This covers MultiCopy::run with its
 * counts and "MCop:" log lines, and makeBackupCopies with its closing message box. It also covers
 * checkMultiCopyPaths, which checks the stored folder list and asks about each failing entry, and
 * the two offer functions that decide what happens to a folder the user browses to or types. The
 * fixture builds a bases folder, points "locbase" at it and fills "multiext"; each test then sets
 * "mdirs" and runs. Expected lines are built by helpers so whole sequences, with their kinds and
 * numbers, can be compared.
 */
#include "distribution/multi_copy.h"
#include "settings/control_inventory.h"

#include "support/engine_fixture.h"
#include "support/posix_only.h"
#include "platform/paths.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vex {
namespace {

namespace fs = std::filesystem;
using Line = test::RecordingUiPort::LogLine;

// Written once per source file, with number 0, before any of its copies.
Line CopyLine(const std::string& name) { return {"MCop: Копируем файл: " + name + ".", kind::MultiCopyNoError, 0}; }
// The copy of a file in a folder, named with the system's delimiter.
std::string copyIn(const std::string& folder, const std::string& name) {
  // Uses the platform delimiter, so the expected path matches what the copier builds on each
  // system.
  return folder + platform::PathDelimiter + name;
}
Line CopiedLine(const std::string& folder, const std::string& name) {
  return {"MCop: Успешно скопирован в : " + copyIn(folder, name) + ".", kind::MultiCopyNoError, 1};
}
Line CopyErrorLine(const std::string& folder, const std::string& name) {
  return {"MCop: Ошибка копирования: " + copyIn(folder, name) + ".", kind::Error, 3};
}
Line UnusableLine(const std::string& folder) {
  return {"MCop: Невозможно инициализировать каталог: " + folder + ".", kind::Error, 3};
}
// Ends a run in which every folder and copy succeeded; `folders` is the number of usable target
// folders.
Line DoneLine(int folders) {
  return {"MCop: Успешно созданы " + std::to_string(folders) + " резервных копий баз.", kind::MultiCopyNoError, 2};
}
// Ends the run in place of DoneLine when any folder was unusable or any copy failed.
const Line FailedLine{"MCop: Ошибка при создании резервных копий.", kind::Error, 3};

class MultiCopyTest : public test::EngineFixture {
protected:
  // The two .vdb files differ in extension case. readme.txt has an unlisted extension. old.vdb is
  // a folder with a listed extension, so it shows that directories are never copied.
  MultiCopyTest() {
    fs::create_directory(bases);
    test::writeFile(bases + "/drweb32.vdb", "main base");
    test::writeFile(bases + "/drwebase.VDB", "second base");
    test::writeFile(bases + "/drweb32.dll", "engine");
    test::writeFile(bases + "/readme.txt", "not a base");
    fs::create_directory(bases + "/old.vdb"); // a folder, whatever its name
    settings.setText("locbase", bases + "/");
    settings.setItems("multiext", {".vdb", ".exe", ".dll", ".sys"}); // as a first start loads it
  }

  // Bundles the recording UI, log, dialogs, translit, copier and folder routines the way the code
  // under test takes them.
  MultiCopyServices services() { return {ui, log, dialogs, translit, copier, folders}; }
  void setFolders(std::vector<std::string> entries) { settings.setItems("mdirs", std::move(entries)); }
  // The lines multi-copy writes itself, without those of the copy routine.
  std::vector<Line> multiCopyLines() const {
    std::vector<Line> lines;
    for (const Line& line : loggedLines())
      if (line.text.rfind("MCop: ", 0) == 0) lines.push_back(line);
    return lines;
  }

  // Members initialise in declaration order, so checksum must stay above copier, and copier above
  // any use of it.
  FileChecksum checksum{log, dialogs};
  FileCopier copier{log, checksum, {}};
  FolderRoutines folders{log};
  Settings settings{controlInventory()};
  std::string bases = dir / "bases";
};

// Files go in sorted name order (drweb32.dll, drweb32.vdb, drwebase.VDB), and each file reaches
// every folder in list order before the next file starts. "two/nested" does not exist and gets
// created. This gives 2 targets and 3 files, so 3 × 2 = 6 copies.
TEST_F(MultiCopyTest, CopiesEveryListedTypeIntoEveryFolder) {
  const std::string one = dir / "one", two = dir / "two/nested";
  fs::create_directory(one);
  setFolders({one + "/", two + "/"});

  MultiCopy copy(services(), settings);
  EXPECT_TRUE(copy.run());
  EXPECT_EQ(multiCopyLines(), (std::vector<Line>{
      CopyLine("drweb32.dll"), CopiedLine(one, "drweb32.dll"), CopiedLine(two, "drweb32.dll"),
      CopyLine("drweb32.vdb"), CopiedLine(one, "drweb32.vdb"), CopiedLine(two, "drweb32.vdb"),
      CopyLine("drwebase.VDB"), CopiedLine(one, "drwebase.VDB"), CopiedLine(two, "drwebase.VDB"),
      DoneLine(2)}));
  for (const std::string& folder : {one, two}) {
    EXPECT_EQ(test::readFile(folder + "/drweb32.vdb"), "main base");
    EXPECT_EQ(test::readFile(folder + "/drwebase.VDB"), "second base");
    EXPECT_EQ(test::readFile(folder + "/drweb32.dll"), "engine");
    EXPECT_FALSE(test::exists(folder + "/readme.txt"));
    EXPECT_FALSE(test::exists(folder + "/old.vdb"));
  }
  EXPECT_EQ(copy.counts().targets, 2u);
  EXPECT_EQ(copy.counts().files, 3u);
  EXPECT_EQ(copy.counts().copied, 6u);
  EXPECT_EQ(copy.counts().failed, 0u);
}

// Even this failure is logged with the no-error kind, and it is the only line written.
TEST_F(MultiCopyTest, EmptyFolderListFailsAtOnce) {
  EXPECT_FALSE(MultiCopy(services(), settings).run());
  EXPECT_EQ(loggedLines(), (std::vector<Line>{
      {"MCop: Мультикопирование запущено, но не указано ни одного пути.", kind::MultiCopyNoError, 2}}));
}

// Entries starting with "#eol" are neither created nor reported, and they are not counted, so
// DoneLine shows 1 folder.
TEST_F(MultiCopyTest, EndMarkerEntriesAreNeverFolders) {
  const std::string one = dir / "one";
  setFolders({"#eol", one + "/", "#eol and more/"});
  settings.setItems("multiext", {".dll"});

  EXPECT_TRUE(MultiCopy(services(), settings).run());
  EXPECT_EQ(multiCopyLines(), (std::vector<Line>{
      CopyLine("drweb32.dll"), CopiedLine(one, "drweb32.dll"), DoneLine(1)}));
  EXPECT_FALSE(fs::exists("#eol"));
  EXPECT_FALSE(fs::exists("#eol and more"));
}

// ".VdB" matches both drweb32.vdb and drwebase.VDB.
TEST_F(MultiCopyTest, ExtensionsAreComparedWithoutRegardToCase) {
  const std::string one = dir / "one";
  setFolders({one + "/"});
  settings.setItems("multiext", {".VdB"});

  EXPECT_TRUE(MultiCopy(services(), settings).run());
  EXPECT_EQ(multiCopyLines(), (std::vector<Line>{
      CopyLine("drweb32.vdb"), CopiedLine(one, "drweb32.vdb"),
      CopyLine("drwebase.VDB"), CopiedLine(one, "drwebase.VDB"), DoneLine(1)}));
}

// Folders are still prepared and counted (DoneLine(2)), and is_empty on one only passes if it
// exists, but nothing is copied into it.
TEST_F(MultiCopyTest, NoExtensionsCopiesNothingAndSucceeds) {
  setFolders({dir / "one/", dir / "two/"});
  settings.setItems("multiext", {});

  EXPECT_TRUE(MultiCopy(services(), settings).run());
  EXPECT_EQ(loggedLines(), std::vector<Line>{DoneLine(2)});
  EXPECT_TRUE(fs::is_empty(dir / "one"));
}

// The read-only folder still counts as a target. Each .vdb file fails there and then succeeds in
// one, so copied is 2 and failed is 2, and the run returns false.
TEST_F(MultiCopyTest, FolderThatCannotBeWrittenFailsTheRunWhileOthersGetTheirCopies) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string locked = dir / "locked", one = dir / "one";
  fs::create_directory(locked);
  chmod(locked.c_str(), 0555);
  setFolders({locked + "/", one + "/"});
  settings.setItems("multiext", {".vdb"});

  test::WithoutPermissionOverride asOrdinaryUser;
  MultiCopy copy(services(), settings);
  EXPECT_FALSE(copy.run());
  EXPECT_EQ(multiCopyLines(), (std::vector<Line>{
      CopyLine("drweb32.vdb"), CopyErrorLine(locked, "drweb32.vdb"), CopiedLine(one, "drweb32.vdb"),
      CopyLine("drwebase.VDB"), CopyErrorLine(locked, "drwebase.VDB"), CopiedLine(one, "drwebase.VDB"),
      FailedLine}));
  EXPECT_EQ(copy.counts().copied, 2u);
  EXPECT_EQ(copy.counts().failed, 2u);
  EXPECT_EQ(test::readFile(one + "/drwebase.VDB"), "second base");
}

// locked/new cannot be created. It is reported once, before any copying, and is left out of the
// targets (1). The run fails although the copy to one succeeded.
TEST_F(MultiCopyTest, FolderThatCannotBeCreatedIsSkipped) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string locked = dir / "locked", one = dir / "one";
  fs::create_directory(locked);
  chmod(locked.c_str(), 0555);
  setFolders({locked + "/new/", one + "/"});
  settings.setItems("multiext", {".dll"});

  test::WithoutPermissionOverride asOrdinaryUser;
  MultiCopy copy(services(), settings);
  EXPECT_FALSE(copy.run());
  EXPECT_EQ(multiCopyLines(), (std::vector<Line>{
      UnusableLine(locked + "/new"), CopyLine("drweb32.dll"), CopiedLine(one, "drweb32.dll"), FailedLine}));
  EXPECT_EQ(copy.counts().targets, 1u);
}

// drweb32.vdb already holds the same bytes, so its three-day-old time stamp must survive.
// drwebase.VDB differs and is overwritten, while local.vdb has no source counterpart and stays.
// The SmartCopy line is filtered out of multiCopyLines, and MultiCopy still logs a CopiedLine for
// the identical file.
TEST_F(MultiCopyTest, IdenticalFilesAreLeftAloneAndOthersStay) {
  const std::string one = dir / "one";
  fs::create_directory(one);
  test::writeFile(one + "/drweb32.vdb", "main base");
  fs::last_write_time(one + "/drweb32.vdb", fs::file_time_type::clock::now() - std::chrono::hours(72));
  const auto stamp = fs::last_write_time(one + "/drweb32.vdb"); // Windows keeps whole seconds
  test::writeFile(one + "/drwebase.VDB", "outdated");
  test::writeFile(one + "/local.vdb", "kept");
  setFolders({one + "/"});
  settings.setItems("multiext", {".vdb"});

  EXPECT_TRUE(MultiCopy(services(), settings).run());
  EXPECT_EQ(fs::last_write_time(one + "/drweb32.vdb"), stamp) << "an identical file is not rewritten";
  EXPECT_EQ(test::readFile(one + "/drwebase.VDB"), "second base");
  EXPECT_EQ(test::readFile(one + "/local.vdb"), "kept");
  const std::vector<std::string> texts = logged();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "SmartCopy: файл '" + copyIn(one, "drweb32.vdb") + "' уже существует и идентичен."),
            texts.end());
  EXPECT_EQ(multiCopyLines(), (std::vector<Line>{
      CopyLine("drweb32.vdb"), CopiedLine(one, "drweb32.vdb"),
      CopyLine("drwebase.VDB"), CopiedLine(one, "drwebase.VDB"), DoneLine(1)}));
}

// Symbolic links need a privilege on Windows.
#ifndef _WIN32
TEST_F(MultiCopyTest, BasesFolderAndFoldersInsideItAreRefused) {
  const std::string one = dir / "one", link = dir / "link";
  ASSERT_EQ(symlink(bases.c_str(), link.c_str()), 0);
  // Every spelling of the bases folder is refused: plain, doubled delimiter, a ".." path, a
  // symlink to it, and a folder inside it. The reported path drops the trailing delimiters, so
  // "bases//" shows as bases.
  setFolders({bases + "/", bases + "//", dir / "one/../bases/", link + "/", bases + "/inner/", one + "/"});
  settings.setItems("multiext", {".dll"});

  MultiCopy copy(services(), settings);
  EXPECT_FALSE(copy.run());
  EXPECT_EQ(multiCopyLines(), (std::vector<Line>{
      UnusableLine(bases), UnusableLine(bases), UnusableLine(dir / "one/../bases"), UnusableLine(link),
      UnusableLine(bases + "/inner"), CopyLine("drweb32.dll"), CopiedLine(one, "drweb32.dll"),
      FailedLine}));
  // The refused inner folder must not be created, and the source file must be untouched.
  EXPECT_FALSE(fs::exists(bases + "/inner"));
  EXPECT_EQ(test::readFile(bases + "/drweb32.dll"), "engine");
}
#endif

// The first call has one folder and succeeds; the second has an empty list and fails. Each ends
// with exactly one box, information then error.
TEST_F(MultiCopyTest, BackupCopiesEndWithABox) {
  setFolders({dir / "one/"});
  EXPECT_TRUE(makeBackupCopies(services(), settings));
  setFolders({});
  EXPECT_FALSE(makeBackupCopies(services(), settings));

  const auto messages = ui.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "Резервные копии успешно созданы.");
  EXPECT_EQ(messages[0].kind, InfoKind::Information);
  EXPECT_EQ(messages[1].text, "Ошибка при создании резервных копий!");
  EXPECT_EQ(messages[1].kind, InfoKind::Error);
}

using MultiCopyPathsTest = MultiCopyTest;

// An empty list returns nothing, logs one line and shows a warning box.
TEST_F(MultiCopyPathsTest, EmptyListIsReported) {
  EXPECT_TRUE(checkMultiCopyPaths(services(), settings).empty());
  EXPECT_EQ(loggedLines(), (std::vector<Line>{{"Нет путей для проверки. Список пуст.", kind::NoError, 2}}));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Нет путей для проверки.");
  EXPECT_EQ(ui.messages()[0].kind, InfoKind::Warning);
}

// An entry without a trailing delimiter gets one. A missing folder is created, and since both
// pass, no question is asked.
TEST_F(MultiCopyPathsTest, FoldersThatPassAreKeptWithTheirDelimiter) {
  const std::string one = dir / "one", two = dir / "two";
  fs::create_directory(one);
  setFolders({one, two + "/"});

  EXPECT_EQ(checkMultiCopyPaths(services(), settings),
            (std::vector<std::string>{one + platform::PathDelimiter, two + platform::PathDelimiter}));
  EXPECT_TRUE(fs::is_directory(two)) << "a missing folder is created";
  EXPECT_TRUE(ui.questions().empty());
  EXPECT_EQ(loggedLines().back(),
            (Line{"Все 2 пути в списке успешно прошли проверку и добавлены.", kind::NoError, 2}));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Проверка завершена без ошибок.");
  EXPECT_EQ(ui.messages()[0].kind, InfoKind::Information);
}

TEST_F(MultiCopyPathsTest, FailingFoldersAreOfferedForRemoval) {
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  const std::string locked = dir / "locked", good = dir / "good";
  fs::create_directory(locked);
  chmod(locked.c_str(), 0555);
  // The locked folder, the bases folder and the marker each fail, and each failing entry asks
  // once, in list order. Ok drops the entry and Cancel keeps it, so the result is good plus bases,
  // in list order. Because not all entries passed, the summary appears as a warning box.
  setFolders({locked + "/", good + "/", bases + "/", "#eol"});
  ui.scriptAnswer(answer::Ok);     // drop the read-only folder
  ui.scriptAnswer(answer::Cancel); // keep the bases folder
  ui.scriptAnswer(answer::Ok);     // drop the marker

  test::WithoutPermissionOverride asOrdinaryUser;
  EXPECT_EQ(checkMultiCopyPaths(services(), settings), (std::vector<std::string>{good + "/", bases + "/"}));
  const auto questions = ui.questions();
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0].text, "Путь " + locked + "/ не прошел проверку. Удалить его из списка?");
  EXPECT_EQ(questions[1].text, "Путь " + bases + "/ не прошел проверку. Удалить его из списка?");
  EXPECT_EQ(questions[2].text, "Путь #eol не прошел проверку. Удалить его из списка?");
  EXPECT_TRUE(questions[0].buttons.has(Button::Ok) && questions[0].buttons.has(Button::Cancel));
  const std::string summary = "Из 4 путей в списке успешно прошли проверку и добавлены 2.";
  EXPECT_EQ(loggedLines().back(), (Line{summary, kind::NoError, 2}));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, summary);
  EXPECT_EQ(ui.messages()[0].kind, InfoKind::Warning);
}

// Records the folders PrepareFolder is asked about and answers as told.
struct Preparer {
  // Answers every call with the current `succeeds`, so a test can switch the outcome between
  // calls.
  bool succeeds = true;
  std::vector<std::string> asked;
  FolderPreparer function() {
    // Captures this, so the Preparer must outlive every function it hands out.
    return [this](const std::string& folder) {
      asked.push_back(folder);
      return succeeds;
    };
  }
};

using Action = FolderOffer::Action;

// A browsed folder is stored with a trailing delimiter but prepared without it. Duplicates are
// found regardless of case: "/srv/mirror" matches the listed "/srv/Mirror/". The bases folder is
// refused with its own message. Once preparing fails, even a duplicate is refused with the write
// message.
TEST(MultiCopyFolderOffer, BrowsedFolder) {
  SKIP_ON_WINDOWS(vex::test::PosixPaths);
  const std::vector<std::string> listed{"/srv/Mirror/"};
  Preparer prepare;

  FolderOffer offer = offerBrowsedFolder("/srv/share", listed, "/var/drweb/bases/", prepare.function());
  EXPECT_EQ(offer.action, Action::Append);
  EXPECT_EQ(offer.entry, "/srv/share/");
  EXPECT_EQ(prepare.asked, std::vector<std::string>{"/srv/share"});

  EXPECT_EQ(offerBrowsedFolder("/srv/mirror", listed, "/var/drweb/bases/", prepare.function()).action,
            Action::Ignore);
  offer = offerBrowsedFolder("/var/drweb/bases", listed, "/var/drweb/bases/", prepare.function());
  EXPECT_EQ(offer.action, Action::Refuse);
  EXPECT_EQ(offer.message, "Нельзя указывать в качестве каталога мультикопирования каталог локальных баз.");

  prepare.succeeds = false;
  offer = offerBrowsedFolder("/srv/mirror", listed, "/var/drweb/bases/", prepare.function());
  EXPECT_EQ(offer.action, Action::Refuse) << "the write check comes first";
  EXPECT_EQ(offer.message, "Нет прав для записи или носитель только для чтения");
}

// Empty and blank input, exact duplicates with or without the trailing delimiter, and " relative "
// after trimming are all ignored, and none of them reach the preparer.
TEST(MultiCopyFolderOffer, TypedFolder) {
  SKIP_ON_WINDOWS(vex::test::PosixPaths);
  const std::vector<std::string> listed{"/srv/mirror/", "relative"};
  Preparer prepare;

  for (const char* nothing : {"", "  \t", "/srv/mirror/", "/srv/mirror", " relative "})
    EXPECT_EQ(offerTypedFolder(nothing, listed, "/var/drweb/bases/", prepare.function()).action, Action::Ignore)
        << nothing;
  EXPECT_TRUE(prepare.asked.empty());

  // Trimmed, "/srv/Mirror" differs from the listed "/srv/mirror/" only in case. Typed folders are
  // appended here, so unlike browsed ones they are compared with case.
  FolderOffer offer = offerTypedFolder("  /srv/Mirror\t", listed, "/var/drweb/bases/", prepare.function());
  EXPECT_EQ(offer.action, Action::Append);
  EXPECT_EQ(offer.entry, "/srv/Mirror/");
  EXPECT_EQ(prepare.asked, std::vector<std::string>{"/srv/Mirror"});

  const std::string question = "Невозможно инициализировать каталог. Все равно добавить в список?";
  // Typing the bases folder asks for confirmation rather than refusing, and the entry keeps its
  // text as typed.
  offer = offerTypedFolder("/var/drweb/bases/", listed, "/var/drweb/bases/", prepare.function());
  EXPECT_EQ(offer.action, Action::Confirm);
  EXPECT_EQ(offer.entry, "/var/drweb/bases/");
  EXPECT_EQ(offer.message, question);

  prepare.succeeds = false;
  // A folder that cannot be prepared also asks, and still gets the trailing delimiter added.
  offer = offerTypedFolder("/mnt/cdrom", listed, "/var/drweb/bases/", prepare.function());
  EXPECT_EQ(offer.action, Action::Confirm);
  EXPECT_EQ(offer.entry, "/mnt/cdrom/");
  EXPECT_EQ(offer.message, question);
}

} // namespace
} // namespace vex
