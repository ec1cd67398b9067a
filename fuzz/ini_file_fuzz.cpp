// The INI reader under the settings, export, calendar and anecdote files, all of which may
// come from elsewhere or be edited by hand. Saving must keep the file as it was read, and a
// key written must read back as written, before and after saving, leaving the others be.
#include "fuzz_support.h"

#include "settings/ini_file.h"
#include "translit/text_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace vex;

namespace {

struct Entry {
  std::string section, key, value;
  bool operator==(const Entry&) const = default;
};

// What the program can get out of the file: every value by section and key.
std::vector<Entry> readingOf(const IniFile& ini) {
  std::vector<Entry> entries;
  for (const std::string& section : ini.sections())
    for (const std::string& key : ini.keys(section)) {
      const auto value = ini.read(section, key);
      FUZZ_CHECK(value.has_value());
      entries.push_back({section, key, *value});
    }
  return entries;
}

bool sameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return x == y || (x < 0x80 && std::tolower(x) == std::tolower(y));
  });
}

// A key of the file the program could write too: all are but one that starts like a
// section, whose line a value holding ']' would turn into a header.
bool writableKey(std::string_view key) { return !key.starts_with('['); }

// A section and a key of the file, or new ones, chosen by the input's first byte.
std::pair<std::string, std::string> target(const IniFile& ini, unsigned choice) {
  const std::vector<std::string> sections = ini.sections();
  const std::string section = sections.empty() ? "main" : sections[choice % sections.size()];
  const std::vector<std::string> keys = ini.keys(section);
  const std::size_t pick = choice / 7 % (keys.size() + 1);
  const std::string key = pick < keys.size() && writableKey(keys[pick]) ? keys[pick] : "vexkey";
  return {section, key};
}

void checkSavedText(std::string_view text) {
  const IniFile ini = IniFile::parse(text);
  const std::string saved = ini.text();
  FUZZ_CHECK(splitLines(saved) == splitLines(text));
  const IniFile again = IniFile::parse(saved);
  FUZZ_CHECK(again.text() == saved);
  FUZZ_CHECK(readingOf(again) == readingOf(ini));
}

void checkWrite(std::string_view text) {
  IniFile ini = IniFile::parse(text);
  const std::vector<Entry> before = readingOf(ini);
  const auto [section, key] =
      target(ini, text.empty() ? 0 : static_cast<unsigned char>(text.front()));
  const std::vector<std::string> lines = splitLines(text);
  const std::string value = lines.empty() ? std::string() : lines.back();

  ini.write(section, key, value);
  FUZZ_CHECK(ini.read(section, key) == value);
  for (const Entry& entry : before)
    if (!(sameName(entry.section, section) && sameName(entry.key, key)))
      FUZZ_CHECK(ini.read(entry.section, entry.key) == entry.value);
  const IniFile saved = IniFile::parse(ini.text());
  FUZZ_CHECK(saved.read(section, key) == value);
  FUZZ_CHECK(readingOf(saved) == readingOf(ini));

  ini.eraseKey(section, key);
  FUZZ_CHECK(!ini.read(section, key).has_value());
  ini.eraseSection(section);
  FUZZ_CHECK(!ini.hasSection(section) && !IniFile::parse(ini.text()).hasSection(section));
}

// A number read is read the same from the form the program writes it in.
void checkNumbers(const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    long long number = 0, again = 0;
    if (!IniFile::parseWholeNumber(entry.value, number)) continue;
    FUZZ_CHECK(IniFile::parseWholeNumber(std::to_string(number), again) && again == number);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::asText(data, size);
  checkSavedText(text);
  checkWrite(text);
  checkNumbers(readingOf(IniFile::parse(text)));
  return 0;
}
