/*
 * Tests BuildLocalCatalog. It fills a catalog folder from the bases folder and then the antivirus
 * folder, copying files whose extensions are listed and writing the update list drweb32.lst and an
 * index.html page. The fixture creates the bases folder and sets the folder paths, the extension
 * and ignore lists, and the usecrc, getdesc and dirinit switches. It passes the engine's services
 * with a catalog path that ends in a slash, and build runs with version "433". put stamps every
 * file with one fixed date so the page's Date column can be predicted. Results are read back
 * through the LocB log lines, the parsed list, the decoded page and the folder contents.
 */
#include "distribution/local_catalog.h"

#include "distribution/pe_image.h"
#include "settings/control_inventory.h"
#include "support/engine_fixture.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"
#include "files/crc32.h"
#include "platform/native_path.h"
#include "update/update_list.h"
#include "support/posix_only.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace vex {
namespace {

namespace fs = std::filesystem;
using Line = test::RecordingUiPort::LogLine;
using Lines = std::vector<std::string>;

// The kinds that success and error lines of the catalog build carry.
constexpr LogKind Ok = kind::CatalogNoError;
constexpr LogKind Error = kind::Error;

// Formats a CRC the way the list and page show it: eight uppercase hex digits, zero-padded, so
// 0xABC gives "00000ABC". The buffer of 9 holds the 8 digits and the NUL.
std::string crcOf(std::string_view content) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", crc32Of(content.data(), content.size()));
  return text;
}

// 30.11.2006, noon local time.
void stampDate(const std::string& path) {
  std::tm day{};
  // tm_year counts from 1900 and tm_mon from 0, so 106 and 10 give 2006 and November.
  day.tm_year = 106;
  day.tm_mon = 10;
  day.tm_mday = 30;
  day.tm_hour = 12;
  // -1 lets mktime decide whether daylight saving applies on that day.
  day.tm_isdst = -1;
  const auto noon = std::chrono::system_clock::from_time_t(std::mktime(&day));
  // Converts system time to the file clock, and the path to the platform's native form, before
  // setting the time.
  fs::last_write_time(platform::nativePath(path), std::chrono::file_clock::from_sys(noon));
}

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  // Reads only top-level entries and keeps their names, so a sub-folder shows up as a name but is
  // not descended.
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Expected log lines as text, kind and level: "copying" at 0, "copied" at 1, the final success at
// 2, and the failure as an error at 3.
Line copying(const std::string& name) { return {"LocB: Копируем файл: " + name + ".", Ok, 0}; }
Line copied(const std::string& name) { return {"LocB: Успешно скопирована: " + name + ".", Ok, 1}; }
const Line Built{"LocB: Успешно создан каталог http-обновления.", Ok, 2};
const Line Failed{"LocB: Ошибка при создании каталога http-обновления.", Error, 3};

class CatalogTest : public test::EngineFixture {
protected:
  CatalogTest() {
    fs::create_directories(bases);
    // Both folder settings end with a slash; the refusal test shows that the slash is dropped when
    // the folder is named in a message.
    settings.setText("locbase", bases + "/");
    settings.setText("avpath", program + "/");
    // Only files with these extensions are taken. drwebase.vdb is left out by name.
    settings.setItems("hidx", {".vdb", ".exe", ".dll", ".sys"});
    settings.setItems("ignor", {"drwebase.vdb"});
    // usecrc puts checksums into the list, getdesc fills the page's description column, and
    // dirinit rebuilds the catalog from empty. Tests turn each one off to see the difference.
    settings.setChecked("usecrc", true);
    settings.setChecked("getdesc", true);
    settings.setChecked("dirinit", true);
  }

  CatalogServices services() {
    // The catalog path is passed with a trailing slash; the other services come from the fixture.
    return {ui, log, dialogs, translit, checksum, folders, copier, catalog + "/"};
  }
  bool build(std::int64_t records = -1) {
    // -1 is the records count most tests pass; WritesTheIndexPage passes a real count to see it
    // printed.
    return BuildLocalCatalog(services(), settings, "433", records);
  }
  void put(const std::string& path, std::string_view content) {
    test::writeFile(path, content);
    // Every file gets the same date, so the page shows 30.11.2006 whatever the test run's date.
    stampDate(path);
  }

  Line initialised() const {
    return {"LocB: Успешно инициализирован каталог " + catalog + ".", Ok, 1};
  }
  // Keeps only catalog-build lines and drops other log output such as the CRC32 figures.
  std::vector<Line> catalogLines() const {
    std::vector<Line> lines;
    for (const Line& line : loggedLines())
      if (line.text.starts_with("LocB: ")) lines.push_back(line);
    return lines;
  }
  UpdateList list() const { return UpdateList::parse(test::readFile(catalog + "/drweb32.lst")); }
  // The page is in the system's own text: cp1251 on Windows.
  Lines page() const { return splitLines(decodeText(test::readFile(catalog + "/index.html"))); }
  // Matches whole lines only, after decoding and splitting the page.
  bool pageHas(const std::string& line) const {
    const Lines lines = page();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  const std::string program = dir / "drweb";
  const std::string bases = dir / "drweb/bases";
  const std::string catalog = dir / "http";
  // Real checksum, folder and copier services that work on the test's own files.
  FileChecksum checksum{log, dialogs};
  FolderRoutines folders{log};
  FileCopier copier{log, checksum, CopyOptions{}};
  Settings settings{controlInventory()};
};

TEST_F(CatalogTest, BuildsFromTheBasesThenTheAntivirusFolder) {
  put(bases + "/drw1.vdb", "one");
  put(bases + "/drw2.vdb", "two");
  put(bases + "/drwebase.vdb", "ignored");
  put(bases + "/readme.txt", "not an update type");
  fs::create_directory(bases + "/sub");
  put(bases + "/sub/deep.vdb", "sub-folders are not read");
  const std::string scanner = test::scannerImage();
  put(program + "/drweb32w.exe", scanner);
  put(program + "/drw1.vdb", "taken from the bases folder already");
  put(program + "/DRWEBASE.VDB", "ignored in any letter case");

  // The bases folder is read first, so drw1.vdb comes from there and the antivirus folder's file
  // of that name is not copied. drwebase.vdb is ignored in both folders whatever its letter case.
  // readme.txt has no listed extension, and sub is not descended.
  EXPECT_TRUE(build());
  EXPECT_EQ(catalogLines(),
            (std::vector<Line>{initialised(), copying("drw1.vdb"), copied("drw1.vdb"),
                               copying("drw2.vdb"), copied("drw2.vdb"), copying("drweb32w.exe"),
                               copied("drweb32w.exe"), Built}));
  const UpdateList written = list();
  // The list holds a header section, the version section and an end marker.
  EXPECT_EQ(written.sectionNames(), (Lines{"DrWebUpdateList", "433", "DrWebUpdateListEnd"}));
  EXPECT_EQ(written.lines("433"), (Lines{"+drw1.vdb, " + crcOf("one"), "+drw2.vdb, " + crcOf("two"),
                                         "+drweb32w.exe, " + crcOf(scanner)}));
  EXPECT_EQ(namesIn(catalog), (std::set<std::string>{"drw1.vdb", "drw2.vdb", "drweb32w.exe",
                                                     "drweb32.lst", "index.html"}));
  EXPECT_EQ(test::readFile(catalog + "/drw1.vdb"), "one");
  EXPECT_EQ(test::readFile(catalog + "/drweb32w.exe"), scanner);
  // Each list checksum leaves its figures in the log.
  const Lines all = logged();
  // The log shows each checksum in decimal, after the full path in the bases folder.
  EXPECT_NE(std::find(all.begin(), all.end(),
                      "CRC32: " + bases + "/drw1.vdb=" + std::to_string(crc32Of("one", 3))),
            all.end());
}

TEST_F(CatalogTest, WritesTheIndexPage) {
  // Names with & and ' check escaping: in the href they are percent-encoded as %26 and %27, and in
  // the link text they become &amp; and &#39;.
  put(bases + "/a&b'1.vdb", "x");
  put(bases + "/scanner.exe", test::scannerImage());
  put(bases + "/plain.dll", "not a program");
  put(bases + "/odd.sys", "driver");
  put(program + "/tool&'x'.exe", "tool");
  // 12345 must come back in the page's virus records line.
  EXPECT_TRUE(build(12345));

  const Lines lines = page();
  // Eight head lines, the generator line and nine table-header lines come before the rows: 18
  // lines in all.
  ASSERT_GE(lines.size(), 18u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8),
            (Lines{"<html>", "<head>", "<meta charset=\"utf-8\">",
                   "<title>Vexbase 6.0 DrWeb Update Server</title>", "</head>", "<body>",
                   "Current Vexbase version: 30.11.2006, 23:07:07<br>",
                   "Current bases version: 433<br>"}));
  // The middle of the generator line is not fixed, so only its ends are checked.
  EXPECT_TRUE(lines[8].starts_with("This page was generated by ")) << lines[8];
  EXPECT_TRUE(lines[8].ends_with(" <br><br>")) << lines[8];
  EXPECT_EQ(
      Lines(lines.begin() + 9, lines.begin() + 18),
      (Lines{"<table border=\"1\">", "<tr bgcolor=\"lightblue\">", "<th>Index</th>",
             "<th>File name</th>", "<th>Size</th>", "<th>Date</th>", "<th>File type or MIME</th>",
             "<th>File CRC32</th>", "<th>File description</th>"}));
  const std::string scannerCrc = crcOf(test::scannerImage());
  const std::string scannerSize = std::to_string(test::scannerImage().size());
  // The bases rows are numbered from 0 and expected in name order. The type column shows the
  // extension. The description follows the extension, except for the .exe that holds a program
  // image, which gets that image's own description.
  EXPECT_EQ(
      Lines(lines.begin() + 18, lines.end()),
      (Lines{
          "</tr>",
          "<tr><td>0</td><td><a "
          "href=\"/a%26b%271.vdb\">a&amp;b&#39;1.vdb</a><br></td><td>1</td>"
          "<td>30.11.2006</td><td>.vdb</td><td>" +
              crcOf("x") + "</td><td>Антивирусная база Dr.Web</td></tr>",
          "<tr><td>1</td><td><a href=\"/odd.sys\">odd.sys</a><br></td><td>6</td><td>30.11.2006</td>"
          "<td>.sys</td><td>" +
              crcOf("driver") + "</td><td>Системный драйвер</td></tr>",
          "<tr><td>2</td><td><a "
          "href=\"/plain.dll\">plain.dll</a><br></td><td>13</td><td>30.11.2006</td>"
          "<td>.dll</td><td>" +
              crcOf("not a program") + "</td><td>Библиотека</td></tr>",
          "<tr><td>3</td><td><a href=\"/scanner.exe\">scanner.exe</a><br></td><td>" + scannerSize +
              "</td><td>30.11.2006</td><td>.exe</td><td>" + scannerCrc +
              "</td><td>Dr.Web Scanner</td></tr>",
          "<tr><td><a href=\"\\tool%26%27x%27.exe\">tool&amp;&#39;x&#39;.exe</a><br></td><td>4</td>"
          "<td>30.11.2006</td></tr>",
          "</table><br><br>", "Files of this types prepared: .vdb,.exe,.dll,.sys<br>",
          "At present 4 files was indexed in update list<br>",
          "Virus records in antivirus base: 12345<br>",
          "DrWeb update list-file is located <a href=\"/drweb32.lst\">here.</a><br><br>",
          "Vexbase by Tarn, <a href=\"http://www.vexbase.ru/\">http://www.vexbase.ru/</a><br>",
          "</body>", "</html>"}));
  // Lines end with CRLF, which the raw file shows after the closing tag.
  EXPECT_NE(test::readFile(catalog + "/index.html").find("</html>\r\n"), std::string::npos);
}

TEST_F(CatalogTest, PageTypesAndDescriptionsFollowTheSettings) {
  put(bases + "/drw1.vdb", "one");
  settings.setChecked("getdesc", false);
  CatalogServices withMime = services();
  // When the MIME lookup returns a type, it replaces the extension in the type column. With
  // getdesc off, the description column shows (n/a), and no virus records line appears.
  withMime.mimeTypeOf = [](const std::string& name) {
    return name == "drw1.vdb" ? "application/drweb" : "";
  };
  EXPECT_TRUE(BuildLocalCatalog(withMime, settings, "433", -1));
  EXPECT_TRUE(pageHas(
      "<tr><td>0</td><td><a href=\"/drw1.vdb\">drw1.vdb</a><br></td><td>3</td><td>30.11.2006</td>"
      "<td>application/drweb</td><td>" +
      crcOf("one") + "</td><td>(n/a)</td></tr>"));
  const Lines lines = page();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.starts_with("Virus records"); }));
}

TEST_F(CatalogTest, ExtensionAndIgnoreListsWithoutRegardToCase) {
  // Matching ignores case on both sides: .VDB selects .vdb, .VDB and .Vdb, and DRW2.vdb ignores
  // drw2.VDB. A file named just "vdb", with no dot, is not taken.
  settings.setItems("hidx", {".VDB"});
  settings.setItems("ignor", {"DRW2.vdb"});
  put(bases + "/drw1.vdb", "one");
  put(bases + "/drw2.VDB", "two");
  put(bases + "/drw3.Vdb", "three");
  put(bases + "/tool.exe", "tool");
  put(bases + "/vdb", "no extension");
  EXPECT_TRUE(build());
  EXPECT_EQ(list().lines("433"),
            (Lines{"+drw1.vdb, " + crcOf("one"), "+drw3.Vdb, " + crcOf("three")}));
  // The page lists the extensions as they were set, in their original case.
  EXPECT_TRUE(pageHas("Files of this types prepared: .VDB<br>"));
}

TEST_F(CatalogTest, NoTypesGivesAnEmptyListAndSucceeds) {
  // With no extensions, the list holds only its three section headers, each ended by CRLF. The
  // page counts 0 files, and the log shows only the init and success lines.
  settings.setItems("hidx", {});
  put(bases + "/drw1.vdb", "one");
  EXPECT_TRUE(build());
  EXPECT_EQ(test::readFile(catalog + "/drweb32.lst"),
            "[DrWebUpdateList]\r\n[433]\r\n[DrWebUpdateListEnd]\r\n");
  EXPECT_TRUE(pageHas("At present 0 files was indexed in update list<br>"));
  EXPECT_EQ(catalogLines(), (std::vector<Line>{initialised(), Built}));
}

TEST_F(CatalogTest, WithoutChecksumsTheListCarriesZeroAndThePageTheRealValue) {
  put(bases + "/drw1.vdb", "one");
  put(program + "/drweb32w.exe", "scanner");
  // With usecrc off, the list carries 0 for each file, while the page still shows the real CRC and
  // no CRC32 line reaches the log.
  settings.setChecked("usecrc", false);
  EXPECT_TRUE(build());
  EXPECT_EQ(list().lines("433"), (Lines{"+drw1.vdb, 0", "+drweb32w.exe, 0"}));
  EXPECT_TRUE(pageHas(
      "<tr><td>0</td><td><a href=\"/drw1.vdb\">drw1.vdb</a><br></td><td>3</td><td>30.11.2006</td>"
      "<td>.vdb</td><td>" +
      crcOf("one") + "</td><td>Антивирусная база Dr.Web</td></tr>"));
  const Lines all = logged();
  EXPECT_TRUE(std::none_of(all.begin(), all.end(),
                           [](const std::string& l) { return l.starts_with("CRC32: "); }));
}

TEST_F(CatalogTest, TheSameFolderTwiceIsReadOnce) {
  put(bases + "/drw1.vdb", "one");
  // bases + "/./" names the same folder as locbase. The build must treat both as one and copy
  // drw1.vdb only once.
  settings.setText("avpath", bases + "/./");
  EXPECT_TRUE(build());
  EXPECT_EQ(catalogLines(),
            (std::vector<Line>{initialised(), copying("drw1.vdb"), copied("drw1.vdb"), Built}));
}

TEST_F(CatalogTest, AlwaysInitialiseReplacesTheWholeCatalog) {
  fs::create_directories(catalog);
  put(catalog + "/stale.vdb", "old");
  put(catalog + "/drweb32.lst", "old list");
  // The catalog already holds a stale base and an old list, and a work folder with a random suffix
  // lies beside it.
  fs::create_directories(catalog + ".vexbase-new-a1B2c3/junk"); // left by a build that was cut short
  put(bases + "/drw1.vdb", "one");
  EXPECT_TRUE(build());
  EXPECT_EQ(namesIn(catalog), (std::set<std::string>{"drw1.vdb", "drweb32.lst", "index.html"}));
  // That suffixed folder must be gone after the build, while in the neighbours test the bare
  // ".vexbase-new-" folder stays.
  EXPECT_FALSE(test::exists(catalog + ".vexbase-new-a1B2c3"));
}

TEST_F(CatalogTest, WithoutInitialiseOldFilesStayButAreNotListed) {
  // With dirinit off, old files stay and drw1.vdb is overwritten. The list names only what this
  // build copied, and no ".new" folder is left behind.
  settings.setChecked("dirinit", false);
  fs::create_directories(catalog);
  put(catalog + "/stale.vdb", "old");
  put(catalog + "/drw1.vdb", "older one");
  put(bases + "/drw1.vdb", "one");
  EXPECT_TRUE(build());
  EXPECT_EQ(namesIn(catalog),
            (std::set<std::string>{"drw1.vdb", "stale.vdb", "drweb32.lst", "index.html"}));
  EXPECT_EQ(test::readFile(catalog + "/drw1.vdb"), "one");
  EXPECT_EQ(list().lines("433"), (Lines{"+drw1.vdb, " + crcOf("one")}));
  EXPECT_FALSE(test::exists(catalog + ".new"));
}

TEST_F(CatalogTest, NamesThatWouldBreakTheListAreSkipped) {
  // A comma or a line feed would split a list entry, so such names are logged as errors and
  // skipped. The logged name shows the line feed as a space.
  SKIP_ON_WINDOWS(vex::test::NoSuchNames);
  put(bases + "/a,b.vdb", "comma");
  put(bases + "/line\nbreak.vdb", "line feed");
  put(bases + "/good.vdb", "good");
  EXPECT_TRUE(build());
  EXPECT_EQ(
      catalogLines(),
      (std::vector<Line>{
          initialised(),
          {"LocB: Файл не включен в каталог: запятая или перевод строки в имени a,b.vdb.", Error,
           3},
          copying("good.vdb"),
          copied("good.vdb"),
          {"LocB: Файл не включен в каталог: запятая или перевод строки в имени line break.vdb.",
           Error, 3},
          Built}));
  EXPECT_EQ(list().lines("433"), (Lines{"+good.vdb, " + crcOf("good")}));
  EXPECT_EQ(namesIn(catalog), (std::set<std::string>{"good.vdb", "drweb32.lst", "index.html"}));
}

// Clients that put names into their requests unencoded would ask for another file: such
// names stay out of the catalog; those that fit an address go in as they are.
TEST_F(CatalogTest, NamesThatWouldBreakAnAddressAreSkipped) {
  SKIP_ON_WINDOWS(vex::test::NoSuchNames);
  // A space, #, %, ? or non-ASCII letters would change what a client asks for if sent unencoded.
  // The parentheses, &, =, ; and + in the fitting name go in as they are.
  const std::vector<std::string> unfit = {"drw 1.vdb", "drw#2.vdb", "drw%3.vdb", "drw?4.vdb", "дрв5.vdb"};
  for (const std::string& name : unfit) put(bases + "/" + name, "unfit");
  put(bases + "/drw(6)&x=y;z+w.vdb", "fits");
  EXPECT_TRUE(build());
  const std::vector<Line> lines = catalogLines();
  for (const std::string& name : unfit)
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line{"LocB: Файл не включен в каталог: имя " + name + " недопустимо в адресе URL.", Error, 3}),
              lines.end())
        << name;
  EXPECT_EQ(list().lines("433"), (Lines{"+drw(6)&x=y;z+w.vdb, " + crcOf("fits")}));
}

TEST_F(CatalogTest, AFailedCopyEndsItsFolderOnly) {
  // chmod 0 makes drw2.vdb unreadable, and WithoutPermissionOverride keeps a privileged run from
  // reading it anyway. The copy error ends the bases folder, so drw3.vdb is never tried. The
  // antivirus folder is still copied, and build returns false with the failure line last.
  SKIP_ON_WINDOWS(vex::test::NoPermissionBits);
  put(bases + "/drw1.vdb", "one");
  put(bases + "/drw2.vdb", "two");
  put(bases + "/drw3.vdb", "three");
  put(program + "/drweb32w.exe", "scanner");
  chmod((bases + "/drw2.vdb").c_str(), 0);
  test::WithoutPermissionOverride asUser;
  EXPECT_FALSE(build());
  EXPECT_EQ(catalogLines(), (std::vector<Line>{initialised(),
                                               copying("drw1.vdb"),
                                               copied("drw1.vdb"),
                                               copying("drw2.vdb"),
                                               {"LocB: Ошибка копирования: drw2.vdb.", Error, 3},
                                               copying("drweb32w.exe"),
                                               copied("drweb32w.exe"),
                                               Failed}));
  // The list names only what is in place.
  EXPECT_EQ(list().lines("433"),
            (Lines{"+drw1.vdb, " + crcOf("one"), "+drweb32w.exe, " + crcOf("scanner")}));
  EXPECT_TRUE(pageHas("At present 1 files was indexed in update list<br>"));
}

TEST_F(CatalogTest, RefusesFoldersThatWouldEndangerTheBases) {
  put(bases + "/drw1.vdb", "one");
  // The refused cases are folders equal to the bases or antivirus folder, folders that contain
  // them, and folders inside bases, including paths reached through "..", the root and an empty
  // path.
  const std::string refusalTail =
      " не может совпадать с каталогом баз или антивируса, содержать их или лежать в каталоге баз.";
  const std::string cases[] = {bases,
                               bases + "/",
                               program,
                               dir.path(),
                               bases + "/http",
                               dir / "drweb/../drweb/bases",
                               dir / "drweb/bases/../bases/catalog/",
                               "/",
                               ""};
  for (const std::string& folder : cases) {
    ui.clear();
    CatalogServices refused = services();
    refused.catalogDir = folder;
    EXPECT_FALSE(BuildLocalCatalog(refused, settings, "433", -1)) << folder;
    // The message shows the folder with one trailing slash removed; "/" stays as it is.
    const std::string shown =
        folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    EXPECT_EQ(catalogLines(),
              (std::vector<Line>{{"LocB: Каталог " + shown + refusalTail, Error, 3}, Failed}))
        << folder;
    // The base must be untouched after each refusal.
    EXPECT_EQ(test::readFile(bases + "/drw1.vdb"), "one") << folder;
  }
}

// A build touches no folder but its own: folders beside the catalog, whatever their names,
// and the bases kept next to it survive every rebuild.
TEST_F(CatalogTest, FoldersBesideTheCatalogSurviveRebuilds) {
  put(bases + "/drw1.vdb", "one");
  // Neighbour folders carry suffixes that a build might use for itself, each holding a file that
  // must survive.
  for (const char* neighbour : {".old", ".new", ".vexbase-new-", ".bak"}) {
    fs::create_directories(catalog + neighbour);
    put(catalog + neighbour + "/kept.txt", "mine");
  }
  // The bases now come from http.old, a sibling of the catalog, and two builds run in a row.
  settings.setText("locbase", catalog + ".old/");
  put(catalog + ".old/drw2.vdb", "two");
  for (int build = 0; build < 2; ++build) EXPECT_TRUE(BuildLocalCatalog(services(), settings, "433", -1));
  for (const char* neighbour : {".old", ".new", ".vexbase-new-", ".bak"})
    EXPECT_EQ(test::readFile(catalog + neighbour + "/kept.txt"), "mine") << neighbour;
  EXPECT_EQ(namesIn(catalog), (std::set<std::string>{"drw2.vdb", "drweb32.lst", "index.html"}));
  std::set<std::string> beside;
  for (const auto& entry : fs::directory_iterator(dir.path())) beside.insert(entry.path().filename().string());
  // Nothing but these folders may appear beside the catalog after both builds.
  EXPECT_EQ(beside, (std::set<std::string>{"drweb", "http", "http.old", "http.new", "http.vexbase-new-", "http.bak"}));
}

TEST_F(CatalogTest, ACatalogInsideTheAntivirusFolderIsFine) {
  put(bases + "/drw1.vdb", "one");
  CatalogServices inside = services();
  // A catalog inside the antivirus folder is allowed, unlike one inside the bases folder.
  inside.catalogDir = program + "/http/";
  EXPECT_TRUE(BuildLocalCatalog(inside, settings, "433", -1));
  EXPECT_TRUE(test::exists(program + "/http/drw1.vdb"));
}

} // namespace
} // namespace vex
