/*
 * Maps control state to and from an INI file with one section per kind of state, picking controls
 * through the hasText, hasItems and hasIndex predicates and a check-box test. Export loads any
 * existing file, writes every section over it and saves it. Import walks the keys present in each
 * section, skips names that have no control of a fitting kind, and counts each entry it applies.
 * Check boxes are read last and are the only section that can stop an import.
 */
#include "settings/export_file.h"

#include "settings/comma_text.h"
#include "settings/ini_file.h"
#include "translit/cp1251.h"
#include "files/path_text.h"

namespace vex {
namespace {

constexpr const char* TextSection = "text";
constexpr const char* ItemsSection = "items";
constexpr const char* IndexSection = "itemindex";
constexpr const char* CheckedSection = "checked";

bool hasText(ControlKind k) { return k == ControlKind::Edit || k == ControlKind::ComboBox; }
bool hasItems(ControlKind k) { return k == ControlKind::ComboBox || k == ControlKind::ListBox; }
bool hasIndex(ControlKind k) {
  return k == ControlKind::ComboBox || k == ControlKind::ListBox || k == ControlKind::RadioGroup;
}

// Accepts a whole number, where any non-zero value means true, or "true" and "false" in any letter
// case; "yes" gives nothing.
std::optional<bool> parseBoolean(const std::string& text) {
  long long number = 0;
  if (IniFile::parseWholeNumber(text, number)) return number != 0;
  const std::string lower = lowerCp1251Letters(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

// Edits and combo boxes, then lists, then selections, then check boxes: the order the
// export has always written them in.
std::vector<const ControlSpec*> controlsOf(const Settings& settings, bool (*kindTest)(ControlKind)) {
  // Keeps the order in which settings.controls() yields controls, so each section lists its
  // entries in that order.
  std::vector<const ControlSpec*> found;
  for (const ControlSpec& c : settings.controls())
    if (kindTest(c.kind)) found.push_back(&c);
  return found;
}

} // namespace

std::string withExportExtension(const std::string& path) { return withFileExtension(path, ExportExtension); }

bool exportSettings(const Settings& settings, const std::string& path) {
  // Loading the existing file first lets keys and sections this export does not write survive the
  // save.
  IniFile file = IniFile::load(path);
  for (const auto* c : controlsOf(settings, hasText))
    file.write(TextSection, c->name, settings.text(c->name));
  for (const auto* c : controlsOf(settings, hasItems))
    file.write(ItemsSection, c->name, toCommaText(settings.items(c->name)));
  for (const auto* c : controlsOf(settings, hasIndex))
    file.write(IndexSection, c->name, std::to_string(settings.itemIndex(c->name)));
  for (const auto* c : controlsOf(settings, [](ControlKind k) { return k == ControlKind::CheckBox; }))
    file.write(CheckedSection, c->name, settings.checked(c->name) ? "1" : "0");
  return file.save(path, true);
}

ImportResult importSettings(Settings& settings, const std::string& path) {
  const IniFile file = IniFile::load(path);
  ImportResult result;
  // Serves the three sections whose values cannot fail; each entry that reached a control is
  // counted.
  const auto entries = [&](const char* section, bool (*kindTest)(ControlKind), auto apply) {
    for (const std::string& name : file.keys(section)) {
      if (!settings.has(name) || !kindTest(settings.kind(name))) continue;
      apply(name, file.read(section, name).value_or(""));
      ++result.applied;
    }
  };
  entries(TextSection, hasText, [&](const std::string& name, const std::string& value) {
    settings.setText(name, value);
  });
  entries(ItemsSection, hasItems, [&](const std::string& name, const std::string& value) {
    settings.setItems(name, fromCommaText(value));
  });
  entries(IndexSection, hasIndex, [&](const std::string& name, const std::string& value) {
    long long index = -1;
    // An unreadable index becomes -1 instead of stopping the import.
    if (!IniFile::parseWholeNumber(value, index)) index = -1;
    settings.setItemIndex(name, static_cast<int>(index));
  });
  // Handled apart from entries because a bad value here must stop the import; the failing entry is
  // not counted, and check boxes after it keep their state.
  for (const std::string& name : file.keys(CheckedSection)) {
    if (!settings.has(name) || settings.kind(name) != ControlKind::CheckBox) continue;
    const std::string value = file.read(CheckedSection, name).value_or("");
    const auto checked = parseBoolean(value);
    if (!checked) {
      result.completed = false;
      // The message quotes the value and names the key and the file.
      result.error = "'" + value + "' не является логическим значением (параметр \"" + name +
                     "\" раздела \"checked\" в файле '" + path + "')";
      return result;
    }
    settings.setChecked(name, *checked);
    ++result.applied;
  }
  // Reached only when every check-box value parsed, so completed is still true.
  return result;
}

} // namespace vex
