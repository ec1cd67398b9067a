/*
 * Tests reading the file description and the four-part file version from the version resource of
 * PE images built by the pe_image.h helpers. The tests cover 32- and 64-bit headers, UTF-16 to
 * UTF-8 conversion, and picking the string table named by the translation. For anything that is
 * not an image, or is cut short or given offsets outside the data, both readers must return an
 * empty string. The last two tests damage fields or random bytes and only require that the calls
 * return.
 */
#include "distribution/pe_version.h"

#include "distribution/pe_image.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

namespace vex {
namespace {

class PeVersionTest : public ::testing::Test {
protected:
  // Reusing a name overwrites the earlier file, so loops can write every variant to the same path.
  std::string write(const std::string& bytes, const std::string& name = "file.exe") {
    const std::string path = dir / name;
    test::writeFile(path, bytes);
    return path;
  }

  test::ScratchDir dir;
};

TEST_F(PeVersionTest, ReadsTheDescriptionAndVersionOfABuiltImage) {
  const std::string path = write(test::scannerImage());
  EXPECT_EQ(GetFileDescription(path), "Dr.Web Scanner");
  EXPECT_EQ(FileVersionText(path), "4.33.0.1");
}

// The PE32+ optional header is 240 bytes instead of 224, which moves the section table the reader
// must find.
TEST_F(PeVersionTest, ReadsPe32PlusImages) {
  const std::string version =
      test::versionResource({{u"040904B0", {{u"FileDescription", u"Dr.Web x64"}}}},
                            std::pair<std::uint16_t, std::uint16_t>{0x0409, 0x04B0});
  const std::string path = write(test::peImage(version, true), "drweb64.dll");
  EXPECT_EQ(GetFileDescription(path), "Dr.Web x64");
}

// The Cyrillic letters become two-byte UTF-8, and U+1F600, a surrogate pair in UTF-16, must come
// out as one four-byte sequence.
TEST_F(PeVersionTest, ConvertsUtf16ToUtf8) {
  const std::string path = write(test::scannerImage(u"Сканер Dr.Web \U0001F600"));
  EXPECT_EQ(GetFileDescription(path), "Сканер Dr.Web \U0001F600");
}

TEST_F(PeVersionTest, TakesTheStringTableTheTranslationNames) {
  const std::vector<test::StringTable> tables{
      {u"040904B0", {{u"FileDescription", u"English"}}},
      {u"041904e3", {{u"FileDescription", u"Русский"}}}}; // key case differs, as in real files
  // The translation 0x0419 / 0x04E3 must find the table named "041904e3", so the table name is
  // matched regardless of case.
  EXPECT_EQ(GetFileDescription(write(test::peImage(test::versionResource(
                tables, std::pair<std::uint16_t, std::uint16_t>{0x0419, 0x04E3})))),
            "Русский");
  // No translation, or one naming no table: the first table.
  EXPECT_EQ(GetFileDescription(write(test::peImage(test::versionResource(tables, std::nullopt)))),
            "English");
  // 0x0407 names no table, so the first table is used.
  EXPECT_EQ(GetFileDescription(write(test::peImage(test::versionResource(
                tables, std::pair<std::uint16_t, std::uint16_t>{0x0407, 0x04B0})))),
            "English");
}

TEST_F(PeVersionTest, NoDescriptionGivesEmpty) {
  const std::string noString = write(test::peImage(
      test::versionResource({{u"040904B0", {{u"CompanyName", u"Doctor Web"}}}},
                            std::pair<std::uint16_t, std::uint16_t>{0x0409, 0x04B0})));
  // A missing FileDescription string still leaves the fixed version readable.
  EXPECT_EQ(GetFileDescription(noString), "");
  EXPECT_EQ(FileVersionText(noString), "4.33.0.1");
  const std::string noTables = write(test::peImage(test::versionResource({}, std::nullopt)));
  EXPECT_EQ(GetFileDescription(noTables), "");
}

TEST_F(PeVersionTest, FilesThatAreNoPeImagesGiveEmpty) {
  EXPECT_EQ(GetFileDescription(dir / "missing.exe"), "");
  EXPECT_EQ(GetFileDescription(dir.path()), "");
#ifndef _WIN32
  // A FIFO with no writer; opening it must neither block nor produce text.
  ASSERT_EQ(mkfifo((dir / "pipe.exe").c_str(), 0600), 0);
  EXPECT_EQ(GetFileDescription(dir / "pipe.exe"), ""); // returns at once, no writer needed
#endif
  EXPECT_EQ(GetFileDescription(write("")), "");
  EXPECT_EQ(GetFileDescription(write("MZ")), "");
  EXPECT_EQ(GetFileDescription(write("plain text, not a program\n")), "");
  // The PE offset at 0x3C stays zero, so the reader lands on "MZ" instead of a PE signature.
  std::string dosOnly(0x80, '\0');
  dosOnly[0] = 'M';
  dosOnly[1] = 'Z';
  EXPECT_EQ(GetFileDescription(write(dosOnly)), "");
  EXPECT_EQ(FileVersionText(write(dosOnly)), "");
}

TEST_F(PeVersionTest, TruncatedImagesGiveEmptyOrTheWholeDescription) {
  const std::string image = test::scannerImage();
  // versionEnd is where the version data ends in scannerImage, since the arguments match its
  // defaults. Every shorter prefix must give empty, and every longer one the full result even
  // without the section's padding.
  const std::size_t versionEnd =
      test::pe::VersionAt +
      test::versionResource(
          {{u"040904B0",
            {{u"CompanyName", u"Doctor Web"}, {u"FileDescription", u"Dr.Web Scanner"}}}},
          std::pair<std::uint16_t, std::uint16_t>{0x0409, 0x04B0})
          .size();
  for (std::size_t size = 0; size < image.size(); ++size) {
    const std::string path = write(image.substr(0, size));
    EXPECT_EQ(GetFileDescription(path), size < versionEnd ? "" : "Dr.Web Scanner") << size;
    EXPECT_EQ(FileVersionText(path), size < versionEnd ? "" : "4.33.0.1") << size;
  }
}

TEST_F(PeVersionTest, OffsetsPointingAnywhereGiveEmpty) {
  using test::put16;
  using test::put32;
  namespace pe = test::pe;
  // The offset of the one section header in a PE32 image.
  constexpr std::size_t Section = pe::sectionAt(false);
  struct Spoil {
    const char* what;
    void (*apply)(std::string&);
  };
  // Each entry sets one field to point outside the data, at the wrong kind of node, or back at
  // itself, or to claim sizes or counts the file cannot hold. For example, "two data directories"
  // leaves only indices 0 and 1, so the resource entry at index 2 is gone.
  const Spoil spoils[] = {
      {"PE header past the end", [](std::string& b) { put32(b, 0x3C, 0xFFFFFFF0u); }},
      {"PE header at the last bytes",
       [](std::string& b) { put32(b, 0x3C, static_cast<std::uint32_t>(b.size() - 2)); }},
      {"no PE signature", [](std::string& b) { b[pe::HeaderAt] = 'X'; }},
      {"unknown optional header", [](std::string& b) { put16(b, pe::OptionalAt, 0x107); }},
      {"optional header too short", [](std::string& b) { put16(b, pe::HeaderAt + 20, 64); }},
      {"two data directories", [](std::string& b) { put32(b, pe::OptionalAt + 92, 2); }},
      {"no resources", [](std::string& b) { put32(b, pe::OptionalAt + 96 + 16, 0); }},
      {"resources in no section",
       [](std::string& b) { put32(b, pe::OptionalAt + 96 + 16, 0x7FFF0000u); }},
      {"65535 sections", [](std::string& b) { put16(b, pe::HeaderAt + 6, 0xFFFF); }},
      {"section past the end", [](std::string& b) { put32(b, Section + 20, 0xFFFFFF00u); }},
      {"section of 4 GiB",
       [](std::string& b) {
         put32(b, Section + 16, 0xFFFFFFFFu);
         put32(b, Section + 20, 0xFFFFFFF0u);
       }},
      {"type directory past the end",
       [](std::string& b) { put32(b, pe::RawAt + 0x14, 0x80000000u | 0x7FFFFFF0u); }},
      {"type directory is itself", [](std::string& b) { put32(b, pe::RawAt + 0x14, 0x80000000u); }},
      {"type entry names data", [](std::string& b) { put32(b, pe::RawAt + 0x14, 0x48); }},
      {"65535 entries, none of them versions",
       [](std::string& b) {
         put16(b, pe::RawAt + 14, 0xFFFF);
         put32(b, pe::RawAt + 0x10, 3);
       }},
      {"no version type", [](std::string& b) { put32(b, pe::RawAt + 0x10, 3); }},
      {"language names a directory",
       [](std::string& b) { put32(b, pe::RawAt + 0x44, 0x80000000u | 0x30); }},
      {"data past the end", [](std::string& b) { put32(b, pe::DataEntryAt, 0xFFFFFFF0u); }},
      {"data of 4 GiB",
       [](std::string& b) {
         put32(b, pe::DataEntryAt + 4, 0xFFFFFFFFu);
         put32(b, pe::DataEntryAt, pe::ResourceRva + 0x1F0);
       }},
      {"no data", [](std::string& b) { put32(b, pe::DataEntryAt + 4, 0); }},
      {"root longer than the data", [](std::string& b) { put16(b, pe::VersionAt, 0xFFFF); }},
      {"root of length 0", [](std::string& b) { put16(b, pe::VersionAt, 0); }},
      {"root key unterminated", [](std::string& b) { put16(b, pe::VersionAt, 8); }},
  };
  // Each damage starts from a fresh image, so exactly one field is wrong at a time.
  for (const Spoil& spoil : spoils) {
    std::string image = test::scannerImage();
    spoil.apply(image);
    const std::string path = write(image);
    EXPECT_EQ(GetFileDescription(path), "") << spoil.what;
    EXPECT_EQ(FileVersionText(path), "") << spoil.what;
  }
}

TEST_F(PeVersionTest, DamagedLengthsInTheVersionDataNeverCrash) {
  const std::string version =
      test::versionResource({{u"040904B0", {{u"FileDescription", u"x"}}}}, std::nullopt);
  const std::string image = test::peImage(version);
  std::string spoiled = image;
  // Every 16-bit field of the version data set to 0 and to 0xFFFF, one at a time.
  for (std::size_t at = test::pe::VersionAt + 2; at + 2 <= test::pe::VersionAt + version.size();
       at += 2) {
    spoiled = image;
    test::put16(spoiled, at, 0);
    // Only the return matters; no result is checked.
    GetFileDescription(write(spoiled));
    test::put16(spoiled, at, 0xFFFF);
    GetFileDescription(write(spoiled));
  }
  SUCCEED();
}

TEST_F(PeVersionTest, RandomBytesAndRandomDamageNeverCrash) {
  // A fixed seed, so any failure repeats on the next run.
  std::mt19937 random(20061130);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 100; ++round) {
    // The noise length is a multiple of 8 from 0 to 2040 bytes.
    std::string noise(static_cast<std::size_t>(byte(random)) * 8, '\0');
    for (char& c : noise)
      c = static_cast<char>(byte(random));
    // Half the rounds start with "MZ", so the reader gets past its first check.
    if (round % 2 == 0 && noise.size() >= 2) noise.replace(0, 2, "MZ");
    EXPECT_EQ(GetFileDescription(write(noise)), "");
  }
  const std::string image = test::scannerImage();
  std::uniform_int_distribution<std::size_t> position(0, image.size() - 1);
  for (int round = 0; round < 400; ++round) {
    std::string damaged = image;
    // Each round overwrites 1 to 8 random bytes of a valid image.
    for (int hits = 1 + round % 8; hits > 0; --hits)
      damaged[position(random)] = static_cast<char>(byte(random));
    const std::string path = write(damaged);
    GetFileDescription(path);
    FileVersionText(path);
  }
  SUCCEED();
}

} // namespace
} // namespace vex
