/*
 * Copies settings into the plain option structs that copying and logging use, reading each control
 * by name.
 */
#include "settings/startup_values.h"

#include "settings/ini_file.h"

namespace vex {

CopyOptions copyOptionsOf(const Settings& settings) {
  return {settings.checked("altcopy"), settings.checked("paracopy"),
          copyBufferBytes(settings.text("copybuf"))};
}

LogFileSettings logFileSettingsOf(const Settings& settings) {
  long long maxSize = 2097152;
  // A _maxlog that is not a whole number gives the default 2097152.
  if (!IniFile::parseWholeNumber(settings.text("_maxlog"), maxSize)) maxSize = 2097152;
  return {settings.checked("_uselog"), settings.text("logpath"), maxSize, settings.checked("_rewr")};
}

LogFilters logFiltersOf(const Settings& settings) {
  // An item index outside 0 to LogLevelCount-1, such as -1 for no selection, maps to level 0.
  const auto level = [](int index) {
    return static_cast<LogLevel>(index >= 0 && index < LogLevelCount ? index : 0);
  };
  LogFilters filters;
  filters.windowLevel = level(settings.itemIndex("loglevel"));
  filters.fileLevel = level(settings.itemIndex("filelevel"));
  for (std::size_t i = 0; i < LogKinds.size(); ++i) {
    filters.windowIgnored[i] = settings.checked(LogKinds[i].windowFilterControl);
    filters.fileIgnored[i] = settings.checked(LogKinds[i].fileFilterControl);
  }
  return filters;
}

} // namespace vex
