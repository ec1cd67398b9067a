/*
 * Maps the key table between the settings and section "main" of the ini file, and writes the
 * settings and time-server files. Loading walks keyTable in two passes split by readAfterLog; each
 * key's when decides whether to read the file, take the default or leave the control, and
 * afterRead runs in every case. Saving renders each control back through the same table and keeps
 * a backup of a settings file the save changes.
 */
#include "settings/settings_file.h"

#include "core/error_text.h"
#include "platform/file_attributes.h"
#include "platform/native_path.h"
#include "platform/paths.h"
#include "platform/staged_file.h"
#include "settings/comma_text.h"
#include "settings/date_time_text.h"
#include "translit/cp1251.h"
#include "translit/text_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace vex {
namespace {

std::optional<long long> wholeNumber(std::string_view text) {
  long long value = 0;
  if (!IniFile::parseWholeNumber(text, value)) return std::nullopt;
  return value;
}

std::optional<TimeOfDay> timeOfDay(std::string_view text) {
  const auto parsed = parseTimeOfDay(text);
  if (!parsed) return std::nullopt;
  return TimeOfDay{(*parsed)[0], (*parsed)[1], (*parsed)[2]};
}

// Puts a value in the file's form into the control; false when it is not of the key's type.
bool putValue(const KeySpec& spec, const std::string& raw, Settings& settings) {
  switch (spec.field) {
  case Field::Checked: {
    // Any non-zero whole number checks the box; "0" clears it.
    const auto n = wholeNumber(raw);
    if (!n) return false;
    settings.setChecked(spec.control, *n != 0);
    return true;
  }
  case Field::ItemIndex: {
    const auto n = wholeNumber(raw);
    if (!n) return false;
    settings.setItemIndex(spec.control, static_cast<int>(*n));
    return true;
  }
  case Field::Selection:
    // A number selects that item and clears the text; other text clears the selection and is kept.
    // Example: "2" gives index 2 with empty text, "abc" gives index -1 with text abc. This case
    // never reports a mismatch.
    if (const auto n = wholeNumber(raw)) {
      settings.setText(spec.control, "");
      settings.setItemIndex(spec.control, static_cast<int>(*n));
    } else {
      settings.setItemIndex(spec.control, -1);
      settings.setText(spec.control, raw);
    }
    return true;
  case Field::Text:
    if (spec.type == ValueType::Integer) {
      const auto n = wholeNumber(raw);
      if (!n) return false;
      // An integer key stores the number as std::to_string writes it, not the raw text.
      settings.setText(spec.control, std::to_string(*n));
    } else {
      settings.setText(spec.control,
                       spec.trailingDelimiter ? platform::withTrailingDelimiter(raw) : raw);
    }
    return true;
  case Field::Items: {
    std::vector<std::string> items = fromCommaText(raw);
    // The last element is taken to be the end marker that fileValue appends, and is dropped.
    if (spec.endMarker && !items.empty()) items.pop_back();
    settings.setItems(spec.control, std::move(items));
    return true;
  }
  case Field::Time: {
    const auto t = timeOfDay(raw);
    if (!t) return false;
    settings.setTime(spec.control, *t);
    return true;
  }
  }
  return false;
}

void readKey(const KeySpec& spec, const IniFile& ini, Settings& settings, LoadContext& context) {
  const ReadDecision decision = spec.when ? spec.when(context, settings) : ReadDecision::Read;
  if (decision != ReadDecision::Leave) {
    // Default yields no stored value, so the default text is put below; a stored value that
    // putValue rejects falls back the same way.
    const auto stored = decision == ReadDecision::Read ? ini.read(MainSection, spec.key) : std::nullopt;
    if (!stored || !putValue(spec, *stored, settings))
      putValue(spec, spec.defaultText(context, settings), settings);
  }
  // afterRead runs even when the key was left untouched.
  if (spec.afterRead) spec.afterRead(context, settings);
}

void readKeys(const IniFile& ini, Settings& settings, LoadContext& context, bool late) {
  for (const KeySpec& spec : keyTable())
    if (spec.readAfterLog == late) readKey(spec, ini, settings, context);
}

std::string fileValue(const KeySpec& spec, const Settings& settings) {
  switch (spec.field) {
  case Field::Checked: return settings.checked(spec.control) ? "1" : "0";
  case Field::ItemIndex: return std::to_string(settings.itemIndex(spec.control));
  case Field::Selection: {
    const std::string& text = settings.text(spec.control);
    const int index = settings.itemIndex(spec.control);
    // Text wins when set; with empty text the index is written unless it is negative. Example:
    // text "" and index 3 gives "3"; text "" and index -1 gives "".
    return !text.empty() || index < 0 ? text : std::to_string(index);
  }
  case Field::Text: {
    const std::string& text = settings.text(spec.control);
    if (spec.type == ValueType::Integer) {
      const auto n = wholeNumber(text);
      // Text that is not a whole number is saved as the key's default, computed with a fresh
      // LoadContext.
      return n ? std::to_string(*n) : spec.defaultText(LoadContext{}, settings);
    }
    return spec.trailingDelimiter ? platform::withTrailingDelimiter(text) : text;
  }
  case Field::Items: {
    std::vector<std::string> items = settings.items(spec.control);
    if (spec.endMarker) items.push_back(EndMarker);
    return toCommaText(items);
  }
  case Field::Time: {
    const TimeOfDay t = settings.time(spec.control);
    return formatTimeOfDay(t.hour, t.minute, t.second);
  }
  }
  return {};
}

void writeOrRaise(const std::string& path, const std::string& text, bool ownerOnly) {
  if (!writeTextFile(path, text, ownerOnly))
    throw SettingsError("Невозможно записать файл \"" + path + "\": " + systemErrorText(errno) + ".");
}

bool samePath(const std::string& a, const std::string& b) {
  // Two spellings of one path, such as one with a "." or ".." segment, compare equal; links are
  // not followed.
  return platform::nativePath(a).lexically_normal() == platform::nativePath(b).lexically_normal();
}

// The file as it was before this save, byte for byte, readable by its owner alone.
void keepBackup(const std::string& path, const std::string& backup, const std::string& previous) {
  // The backup is created, set to 0600, written and committed as a staged file; any failed step
  // raises before the settings file itself is written.
  platform::StagedFile staged(backup);
  if (!(staged.create() && staged.setMode(0600) && staged.write(previous.data(), previous.size()) && staged.commit()))
    throw SettingsError("Невозможно сохранить прежний файл настроек в \"" + backup + "\": " + systemErrorText(errno) +
                        ". Файл \"" + path + "\" оставлен без изменений.");
}

} // namespace

void LoadSettings(const IniFile& ini, Settings& settings, LoadContext& context) {
  readKeys(ini, settings, context, false);
}

void LoadLateSettings(const IniFile& ini, Settings& settings, LoadContext& context) {
  readKeys(ini, settings, context, true);
}

void storeSettings(IniFile& ini, const Settings& settings) {
  // Erasing first drops keys no longer in the table; other sections keep their text.
  ini.eraseSection(MainSection);
  for (const KeySpec& spec : keyTable()) ini.write(MainSection, spec.key, fileValue(spec, settings));
}

void loadTimeServers(const std::string& path, Settings& settings) {
  const auto text = readTextFile(path);
  if (!text) return;
  std::vector<std::string> servers = splitLines(*text);
  // Blank lines never become list entries.
  std::erase_if(servers, [](const std::string& server) { return server.empty(); });
  settings.setItems("times", std::move(servers));
}

IniFile readSettingsFile(const std::string& path, std::string& failure) {
  return IniFile::parse(readTextFile(path, &failure).value_or(""));
}

bool SaveSettings(const Settings& settings, const std::string& settingsDir, const std::string& keepUntouched) {
  const std::string dir = platform::withTrailingDelimiter(settingsDir);
  std::vector<std::string> servers = settings.items("times");
  // The keys are case-folded, so names differing only in letter case keep their list order.
  std::stable_sort(servers.begin(), servers.end(), [](const std::string& a, const std::string& b) {
    return lowerCp1251Letters(a) < lowerCp1251Letters(b);
  });
  std::string serverText;
  for (const auto& server : servers) serverText += server + "\n";
  // The time-server file is written first, even when the settings file is then left alone.
  writeOrRaise(dir + TimeServersFileName, serverText, false);

  const std::string path = dir + SettingsFileName;
  if (!keepUntouched.empty() && samePath(path, keepUntouched)) return false;
  std::string failure;
  const std::optional<std::string> previous = readFileBytes(path, &failure);
  // A set failure aborts the save; a file that is absent with no failure goes on and is created
  // below.
  if (!failure.empty())
    throw SettingsError("Невозможно прочитать файл настроек \"" + path + "\": " + failure +
                        ". Он оставлен без изменений, настройки не сохранены.");
  if (previous && platform::isReadOnly(path))
    throw SettingsError("Файл настроек \"" + path + "\" защищен от записи: настройки не сохранены.");
  // The old file is parsed so that sections other than main survive the save.
  IniFile ini = IniFile::parse(previous ? decodeText(*previous) : std::string());
  storeSettings(ini, settings);
  const std::string text = ini.text();
  // Only a save that changes the file replaces the backup, so the backup still holds the
  // file before a bad save after later runs that changed nothing.
  if (previous && *previous != toNativeText(text)) keepBackup(path, dir + SettingsBackupFileName, *previous);
  // A failed backup has already raised above, so the file is replaced only once its backup is in
  // place.
  writeOrRaise(path, text, true);
  return true;
}

} // namespace vex
