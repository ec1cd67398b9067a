/*
 * Tests TypeDescriptions, which names file extensions from two kinds of system data: a mime.types
 * list mapping MIME types to extensions, and shared-mime-info XML giving comments, aliases and
 * globs. fromSystemData builds a table from the two texts, describe looks up an extension in any
 * letter case, and system() returns one table, from this machine's files, that all threads share.
 * Built-in Russian names take precedence. A type with no English comment falls back to "Файл" plus
 * the extension in upper case, and input without a leading dot and extension gives an empty
 * string.
 */
#include "distribution/type_descriptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace vex {
namespace {

// Fields are split by tabs or spaces, and # turns the rest of a line into comment, so qux never
// becomes an extension; the first line is all comment.
constexpr const char* MimeTypes = "# MIME type\textensions\n"
                                  "application/x-foo\t\tfoo FO2\n"
                                  "text/x-bar bar # the rest is a comment: qux\n"
                                  "application/x-exe exe vdb\n"
                                  "application/x-nameless nameless\n";

// x-foo has English and Russian comments. x-baz has entities, an alias to text/x-bar, and globs
// with and without wildcards. x-exe is overridden by a built-in name, and x-nameless has only a
// French comment.
constexpr const char* SharedMimeInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-foo">
    <comment>Foo document</comment>
    <comment xml:lang="ru">Документ Foo</comment>
  </mime-type>
  <mime-type type="text/x-baz">
    <comment xml:lang="de">Baz-Datei</comment>
    <comment>Baz &amp; &lt;friends&gt; &#x263A;&#33;</comment>
    <sub-class-of type="text/plain"/>
    <alias type="text/x-bar"/>
    <glob pattern="*.baz"/>
    <glob pattern="*.BZX" case-sensitive="true"/>
    <glob pattern="README*"/>
    <glob pattern="*.q?q"/>
  </mime-type>
  <mime-type type="application/x-exe">
    <comment>DOS/Windows executable</comment>
  </mime-type>
  <mime-type type="application/x-nameless">
    <comment xml:lang="fr">Sans nom</comment>
  </mime-type>
</mime-info>
)";

TEST(TypeDescriptions, NamesTypesFromMimeTypesAndSharedMimeInfo) {
  const TypeDescriptions table = TypeDescriptions::fromSystemData(MimeTypes, SharedMimeInfo);
  EXPECT_EQ(table.describe(".foo"), "Foo document");
  // The extension listed as FO2 is found in its listed case as well.
  EXPECT_EQ(table.describe(".FO2"), "Foo document");
  EXPECT_EQ(table.describe(".bar"), "Baz & <friends> \u263A!"); // through the alias
  EXPECT_EQ(table.describe(".baz"), "Baz & <friends> \u263A!"); // through the glob
  // The case-sensitive attribute on *.BZX does not stop .bzx from getting the name.
  EXPECT_EQ(table.describe(".bzx"), "Baz & <friends> \u263A!");
}

TEST(TypeDescriptions, OurNamesWinOverTheSystems) {
  const TypeDescriptions table = TypeDescriptions::fromSystemData(MimeTypes, SharedMimeInfo);
  // exe and vdb have names in the system data, yet the built-in names win; dll, sys, txt and lst
  // come from the built-ins alone.
  EXPECT_EQ(table.describe(".exe"), "Приложение");
  EXPECT_EQ(table.describe(".VDB"), "Антивирусная база Dr.Web");
  EXPECT_EQ(table.describe(".dll"), "Библиотека");
  EXPECT_EQ(table.describe(".sys"), "Системный драйвер");
  EXPECT_EQ(table.describe(".txt"), "Текстовый документ");
  EXPECT_EQ(table.describe(".lst"), "Список обновления");
}

TEST(TypeDescriptions, UnnamedTypesReadAsTheirExtension) {
  const TypeDescriptions table = TypeDescriptions::fromSystemData(MimeTypes, SharedMimeInfo);
  EXPECT_EQ(table.describe(".qux"), "Файл QUX");           // only in a comment of mime.types
  EXPECT_EQ(table.describe(".nameless"), "Файл NAMELESS"); // no English comment
  EXPECT_EQ(table.describe(".qaq"), "Файл QAQ"); // globs with wildcards are not extensions
  // The fallback upper-cases a mixed-case extension.
  EXPECT_EQ(table.describe(".Zip"), "Файл ZIP");
  // A default-constructed table has no system data, so even foo gets the fallback.
  EXPECT_EQ(TypeDescriptions().describe(".foo"), "Файл FOO");
  EXPECT_EQ(table.describe(""), "");
  EXPECT_EQ(table.describe("."), "");
  // No leading dot, or nothing after it, gives an empty description.
  EXPECT_EQ(table.describe("foo"), "");
}

TEST(TypeDescriptions, BrokenDataIsReadAsFarAsItGoes) {
  // The list has an empty line, a blank line, a bare # and a type with no extensions. The XML has
  // unclosed elements, an empty type and malformed entities.
  const TypeDescriptions table = TypeDescriptions::fromSystemData(
      "application/x-foo foo\n\n   \n#\nlonely\n",
      "<mime-type type=\"application/x-foo\"><comment>Foo &bogus; &#xZZ; &#;</comment>"
      "<mime-type type=\"\"><comment>x</comment><mime-type type=\"a/b\"><comment>unclosed");
  // Entities that are unknown or malformed stay as written, and parsing stops without losing what
  // was read before.
  EXPECT_EQ(table.describe(".foo"), "Foo &bogus; &#xZZ; &#;");
}

TEST(TypeDescriptions, SystemTableIsLoadedOnce) {
  // Eight threads call system() at once, and every one must get the same table address.
  std::vector<const TypeDescriptions*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen)
    threads.emplace_back([&slot] { slot = &TypeDescriptions::system(); });
  for (auto& thread : threads)
    thread.join();
  for (const TypeDescriptions* table : seen)
    EXPECT_EQ(table, &TypeDescriptions::system());
  // The built-in names also apply in the system table.
  EXPECT_EQ(TypeDescriptions::system().describe(".vdb"), "Антивирусная база Dr.Web");
}

TEST(TypeDescriptions, SystemTableReadsThisMachinesMimeData) {
  // Skipped unless both files exist, since system() reads from these paths.
  if (!std::filesystem::exists("/etc/mime.types") ||
      !std::filesystem::exists("/usr/share/mime/packages/freedesktop.org.xml"))
    GTEST_SKIP() << "no MIME data on this machine";
  EXPECT_EQ(TypeDescriptions::system().describe(".pdf"), "PDF document");
}

} // namespace
} // namespace vex
