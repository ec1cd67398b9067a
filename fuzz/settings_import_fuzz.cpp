// Settings that come from elsewhere: an export file the user imports, the settings file read
// at start-up (perhaps edited by hand or left by the Windows program) and a state file of
// name=value lines. The input stands for each of them. Reading never raises, only puts
// values a control of that kind holds, and what is written back reads the same again.
#include "fuzz_support.h"

#include "settings/control_inventory.h"
#include "settings/date_time_text.h"
#include "settings/export_file.h"
#include "settings/settings_file.h"
#include "settings/tcfg.h"
#include "translit/cp1251.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vex;

namespace {

const Settings& initialSettings() {
  static const Settings settings(controlInventory());
  return settings;
}

// A control only ever changes in the fields of its kind.
void checkKinds(const Settings& settings) {
  for (const ControlSpec& control : settings.controls()) {
    const ControlState& state = settings.state(control.name);
    ControlState expected = control.initial;
    switch (control.kind) {
    case ControlKind::CheckBox: expected.checked = state.checked; break;
    case ControlKind::Edit: expected.text = state.text; break;
    case ControlKind::ComboBox:
      expected.text = state.text;
      expected.items = state.items;
      expected.itemIndex = state.itemIndex;
      break;
    case ControlKind::ListBox:
      expected.items = state.items;
      expected.itemIndex = state.itemIndex;
      break;
    case ControlKind::RadioGroup: expected.itemIndex = state.itemIndex; break;
    case ControlKind::TimePicker: expected.time = state.time; break;
    }
    FUZZ_CHECK(state == expected);
  }
}

bool sameStates(const Settings& a, const Settings& b) {
  return std::ranges::all_of(
      a.controls(), [&](const ControlSpec& c) { return a.state(c.name) == b.state(c.name); });
}

// Import stops only at a check box value that is no boolean, and says why. An export of
// what was imported imports to the same settings.
void checkImport(const std::string& path) {
  Settings imported = initialSettings();
  const ImportResult result = importSettings(imported, path);
  FUZZ_CHECK(result.completed == result.error.empty());
  FUZZ_CHECK(isValidUtf8(result.error));
  checkKinds(imported);

  const std::string exported = fuzz::scratchFolder() + "/exported" + ExportExtension;
  FUZZ_CHECK(exportSettings(imported, exported));
  Settings again = initialSettings();
  FUZZ_CHECK(importSettings(again, exported).completed);
  FUZZ_CHECK(sameStates(again, imported));
}

// Start-up's outside answers, fixed.
LoadContext loadContext() {
  LoadContext context;
  context.settingsDir = fuzz::scratchFolder() + "/";
  context.dataDir = fuzz::scratchFolder() + "/program/";
  context.userName = "ivan";
  context.systemProxy = [] {
    return std::optional<ProxyAddress>(ProxyAddress{"proxy.local", "3128"});
  };
  context.systemUserAgent = [] { return std::string("Mozilla/5.0 (compatible)"); };
  context.findAntivirusFolder = [] { return std::string("/opt/drweb/"); };
  context.detectAntivirusVersion = [] { return std::string("433"); };
  return context;
}

Settings loaded(const IniFile& ini) {
  Settings settings = initialSettings();
  LoadContext context = loadContext();
  LoadSettings(ini, settings, context);
  LoadLateSettings(ini, settings, context);
  return settings;
}

bool isMain(const std::string& section) { return lowerCp1251Letters(section) == MainSection; }

// Numbers and times hold what the program can use; the file saved from the settings loads
// the same settings again and keeps the sections it does not own as they were.
void checkSettingsFile(const std::string& path) {
  std::string failure;
  const IniFile ini = readSettingsFile(path, failure);
  FUZZ_CHECK(failure.empty());
  const Settings settings = loaded(ini);
  checkKinds(settings);
  for (const KeySpec& spec : keyTable()) {
    long long number = 0;
    if (spec.type == ValueType::Integer && spec.field == Field::Text)
      FUZZ_CHECK(IniFile::parseWholeNumber(settings.text(spec.control), number));
    if (spec.field == Field::Time) {
      const TimeOfDay time = settings.time(spec.control);
      FUZZ_CHECK(parseTimeOfDay(formatTimeOfDay(time.hour, time.minute, time.second)).has_value());
    }
  }

  IniFile stored = ini;
  storeSettings(stored, settings);
  const IniFile saved = IniFile::parse(stored.text());
  for (const std::string& section : ini.sections())
    if (!isMain(section))
      for (const std::string& key : ini.keys(section))
        FUZZ_CHECK(saved.read(section, key) == ini.read(section, key));
  FUZZ_CHECK(sameStates(loaded(saved), settings));
}

// Names the file holds more than once, without regard to case, whose value depends on the
// order of the lines, and a few others: every look-up goes through all lines, so checking
// each name would make a long file slow to check.
std::vector<std::string> namesWorthChecking(const std::vector<std::string>& names) {
  constexpr std::size_t Few = 8;
  std::vector<std::pair<std::string, std::string>> lowered;
  for (const std::string& name : names)
    lowered.emplace_back(lowerCp1251Letters(name), name);
  std::ranges::sort(lowered);
  const auto repeated = [&](std::size_t i, std::size_t j) {
    return j < lowered.size() && lowered[i].first == lowered[j].first;
  };
  std::vector<std::string> chosen;
  for (std::size_t i = 0; i < lowered.size(); ++i)
    if (i < Few || repeated(i, i + 1) || (i > 0 && repeated(i - 1, i)))
      chosen.push_back(lowered[i].second);
  return chosen;
}

// A value written reads back, and the file closed and opened again holds the same values.
void checkStateFile(const std::string& path) {
  std::vector<std::string> names;
  TCFG state(path);
  state.GetNames(names);
  const std::vector<std::string> checked = namesWorthChecking(names);
  for (const std::string& name : checked)
    FUZZ_CHECK(state.ReadString(name, "\x01") == state.GetValue(name));

  const std::string changed = names.empty() ? std::string("Обновление") : names.front();
  const std::string value = names.empty() ? std::string() : state.GetValue(names.back());
  state.WriteString(changed, value);
  FUZZ_CHECK(state.GetValue(changed) == value && state.ReadString(changed, "\x01") == value);
  const double when = encodeDateTime(2024, 3, 5, 7, 8, 9);
  state.WriteDateTime("time-stamp", when);
  FUZZ_CHECK(state.ReadDateTime("time-stamp", 0) == when);

  state.GetNames(names);
  std::vector<std::pair<std::string, std::string>> values;
  for (const std::string& name : checked)
    values.emplace_back(name, state.GetValue(name));
  values.emplace_back(changed, state.GetValue(changed));
  state.Close();
  const TCFG reopened(path);
  std::vector<std::string> namesAgain;
  reopened.GetNames(namesAgain);
  FUZZ_CHECK(std::ranges::is_permutation(names, namesAgain));
  for (const auto& [name, before] : values)
    FUZZ_CHECK(reopened.GetValue(name) == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::emptyScratchFolder();
  checkImport(fuzz::scratchFile("imported.vexbasecfg", data, size));
  checkSettingsFile(fuzz::scratchFile(SettingsFileName, data, size));
  checkStateFile(fuzz::scratchFile("rollcfg.vexbase", data, size));
  return 0;
}
