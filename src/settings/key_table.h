#pragma once

#include "settings/settings.h"
#include "platform/system_proxy.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vex {

// What start-up knows, and decides, while it reads the settings file.
struct LoadContext {
  std::string settingsDir; // with trailing delimiter
  std::string dataDir;     // what the program brings (data/, greeting files), with trailing delimiter
  std::string userName;
  bool forceRussian = false; // "-russian": the transliteration key is not read
  bool translitMode = false; // in: asked for by switch or first-run answer; out: decided
  bool proxyFromSystem = false; // set when the proxy key held "*"
  std::function<std::optional<ProxyAddress>()> systemProxy;
  std::function<std::string()> systemUserAgent;
  std::function<std::string()> findAntivirusFolder;
  std::function<std::string()> detectAntivirusVersion;
};

enum class ValueType { Bool, Integer, Text, List, Time };
// Which part of the control's state a key holds. Selection: the selected item of a list
// filled at run time, kept by its text, which the control holds until the list is built.
// Older files stored the item's index: a whole number reads into the index, and is written
// back as long as no text has taken its place.
enum class Field { Checked, Text, Items, ItemIndex, Selection, Time };
// Whether start-up reads a key, puts its default, or leaves the control as it is.
enum class ReadDecision { Read, UseDefault, Leave };

// One key of section "main" of the settings file.
struct KeySpec {
  std::string key;
  std::string control;
  ValueType type = ValueType::Text;
  Field field = Field::Text;
  // The default, in the form the file holds it ("1", "64", comma text, "00:00:00").
  std::function<std::string(const LoadContext&, const Settings&)> defaultText;
  std::function<ReadDecision(const LoadContext&, const Settings&)> when;    // empty: read
  std::function<void(LoadContext&, Settings&)> afterRead;                  // empty: nothing
  bool endMarker = false;   // stored with a last item "#eol", dropped at load
  bool trailingDelimiter = false; // a folder: read and written with a trailing delimiter
  bool readAfterLog = false; // read once the log file is open
};

// The keys in the order start-up reads them; that order matters where a default comes from
// a control an earlier key has set.
const std::vector<KeySpec>& keyTable();

inline constexpr const char* MainSection = "main";
inline constexpr const char* EndMarker = "#eol";

} // namespace vex
