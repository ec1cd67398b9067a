/*
 * Holds the helpers behind the start-up switches: detecting a CP1251 system, the first-run
 * greeting, resetting the settings and finding the log file to open. The reset and log lookups use
 * the settings folder reported by entrySettingsDir, not the folder that the current "winini"
 * setting would choose.
 */
#include "app/entry_actions.h"

#include "core/build_info.h"
#include "settings/ini_file.h"
#include "settings/settings_file.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#else
#include <langinfo.h>
#endif

namespace vex {

bool systemUsesCp1251() {
#ifdef _WIN32
  // The system's own code page: the program's is UTF-8, as its manifest asks.
  wchar_t codePage[8] = {};
  // GetLocaleInfoW returns the number of characters it wrote, so 0 means failure and the answer is
  // false.
  return ::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, codePage, 8) > 0 &&
         std::wcscmp(codePage, L"1251") == 0;
#else
  const char* codeset = nl_langinfo(CODESET);
  // The codeset name is compared exactly: only "CP1251" and "WINDOWS-1251" count.
  return codeset && (std::strcmp(codeset, "CP1251") == 0 || std::strcmp(codeset, "WINDOWS-1251") == 0);
#endif
}

void firstRunGreeting(Engine& engine, const Openers& openers, bool systemShowsCyrillic) {
  // The readme is opened first and its result is not checked.
  openers.textFile(engine.folders().dataFolder() + "readme.txt");
  if (!systemShowsCyrillic) {
    // Asked in both scripts, so that it can be read without Cyrillic fonts.
    const std::string question = "Запустить программу в режиме транслита?\r\nВ режиме транслита русский "
                                 "текст будет отображаться символами латинского алфавита.";
    const std::string both = question + "\r\n" + engine.translit.TranslitAlways(question);
    // When the answer is yes, transliteration stays on for the rest of this run.
    if (engine.ui.ask(both, Button::Yes | Button::No) == answer::Yes) engine.translit.setMode(true);
  }
  if (engine.dialogs.AskDlg("Поздравляем! Установка программы успешно завершена! Не желаете "
                            "посмотреть новости и проверить наличие новых версий?",
                            Button::Yes | Button::No) == answer::Yes)
    openers.url(build::HomePage);
}

bool resetSettings(Engine& engine) {
  if (engine.dialogs.AskDlg("Действительно установить настройки программы на значения по-умолчанию? "
                            "Все изменения в настройке будут утеряны.",
                            Button::Yes | Button::No) != answer::Yes)
    return false;
  const std::string path = engine.settingsFolder.entrySettingsDir() + SettingsFileName;
  // False both when the user declines and when the file cannot be removed, for example when it
  // does not exist.
  return std::remove(path.c_str()) == 0;
}

std::string logFileToOpen(const Engine& engine) {
  const std::string dir = engine.settingsFolder.entrySettingsDir();
  // "logfilepath" from the main section wins. Without it, the answer is vexbase.log in that same
  // folder.
  return IniFile::load(dir + SettingsFileName).read(MainSection, "logfilepath").value_or(dir + "vexbase.log");
}

} // namespace vex
