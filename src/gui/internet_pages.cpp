/*
 * Handles the buttons of the internet pages, acting on the engine's settings. The "dir" list goes
 * out to a file one entry per line, either to a temporary file edited by an external editor or to
 * a chosen file. It comes back with blank lines dropped. Page-parsing profiles keep their names in
 * the "intprof" list and their contents in the settings file. Loading copies a profile into
 * intpage, intshab and intkav, saving writes those three back, and deleting removes the name from
 * both places. Proxy detection clears the proxy fields, then fills them from the system.
 */
#include "gui/internet_pages.h"

#include "core/text.h"

#include "gui/button_busy.h"

#include "app/engine.h"
#include "gui/main_window.h"
#include "gui/page_builder.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "settings/page_profiles.h"
#include "settings/settings_file.h"
#include "translit/text_file.h"
#include "platform/system_proxy.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>

namespace vex {
namespace {

// Tab indices in the window's page widget where the buttons are placed.
constexpr int InternetPage = 7;
constexpr int PageParsingPage = 11;
constexpr int ProxyPage = 15;

// The user's editor, waited for: the list is read back when it closes.
void editAndWait(const std::string& path) {
  // VISUAL is tried before EDITOR, and the first non-empty one wins. It is split so values with
  // arguments work: EDITOR="vim -n" runs {"vim", "-n", path}.
  for (const char* variable : {"VISUAL", "EDITOR"})
    if (const char* editor = std::getenv(variable); editor && *editor) {
      auto command = platform::splitCommandLine(editor);
      command.push_back(path);
      platform::runAndWait(command);
      return;
    }
  platform::runAndWait({"xdg-open", path});
}

std::string joinedLines(const std::vector<std::string>& items) {
  std::string text;
  // Every item ends with a newline, so an empty list gives empty text.
  for (const auto& item : items) text += item + "\n";
  return text;
}

std::vector<std::string> nonEmptyLines(const std::string& text) {
  std::vector<std::string> lines = splitLines(text);
  // Only lines made entirely of blanks are dropped; the kept lines are not trimmed.
  std::erase_if(lines, [](const std::string& line) { return trimBlanks(line).empty(); });
  return lines;
}

} // namespace

InternetPages::InternetPages(MainWindow& window, Engine& engine)
    : QObject(&window), m_window(window), m_engine(engine), m_editor(editAndWait) {
  QTabWidget* pages = window.pages();
  connect(PageBuilder::addButton(pages, InternetPage, "Button10", "Изменить"), &QPushButton::clicked, this,
          &InternetPages::editServerList);
  connect(PageBuilder::addButton(pages, InternetPage, "imp", "Импорт"), &QPushButton::clicked, this,
          &InternetPages::importServerList);
  connect(PageBuilder::addButton(pages, InternetPage, "exp", "Экспорт"), &QPushButton::clicked, this,
          &InternetPages::exportServerList);
  connect(PageBuilder::addButton(pages, PageParsingPage, "Button17", "Новый"), &QPushButton::clicked, this,
          &InternetPages::newProfile);
  connect(PageBuilder::addButton(pages, PageParsingPage, "Button43", "Удалить"), &QPushButton::clicked, this,
          &InternetPages::deleteProfile);
  connect(PageBuilder::addButton(pages, PageParsingPage, "Button44", "Сохранить"), &QPushButton::clicked, this,
          &InternetPages::saveProfile);
  // Choosing an entry in the profile box loads that profile into the fields.
  if (auto* profiles = window.findChild<QComboBox*>("intprof"))
    connect(profiles, &QComboBox::activated, this, &InternetPages::loadSelectedProfile);
  connect(PageBuilder::addButton(pages, ProxyPage, "detect", "Определить настройки"), &QPushButton::clicked, this,
          [this] { DetectProxy(true); });
}

void InternetPages::DetectProxy(bool interactive) {
  ButtonBusy busy(m_window.findChild<QPushButton*>("detect"));
  Settings& settings = m_engine.settings;
  // Cleared first, so when no system proxy is found both fields end empty, even in the
  // non-interactive call.
  settings.setText("proxy", "");
  settings.setText("pport", "");
  if (const auto proxy = systemProxy()) {
    settings.setText("proxy", proxy->host);
    settings.setText("pport", proxy->port);
  } else if (interactive) {
    m_engine.dialogs.InfoBox("Настройки прокси-сервера не найдены.\r\nСкорее всего, прокси сервер не используется.", 0);
  }
}

void InternetPages::editServerList() {
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button10"));
  const std::string path = platform::tempDir() + "servers";
  if (!writeTextFile(path, joinedLines(m_engine.settings.items("dir")))) {
    m_engine.log.WriteLog("Невозможно создать файл " + path, kind::Error, 3);
    return;
  }
  // Checksums before and after the edit detect a change; an unchanged file skips the question and
  // leaves the list alone.
  const std::uint32_t before = m_engine.checksum.LogFileCRC32(path);
  // The window stays minimized while the editor runs and is restored at the end.
  m_window.showMinimized();
  m_editor(path);
  if (m_engine.checksum.LogFileCRC32(path) != before &&
      m_engine.dialogs.AskDlg("Принять изменения в списке серверов?", Button::Ok | Button::Cancel) == answer::Ok)
    m_engine.settings.setItems("dir", nonEmptyLines(readTextFile(path).value_or("")));
  // The temporary file is deleted whether or not the changes were taken.
  m_engine.folderRoutines.DeleteFileLogged(path);
  m_window.showNormal();
}

void InternetPages::importServerList() {
  // An empty result means the dialog was cancelled.
  const QString chosen = m_window.chooseFile("", QString::fromStdString(m_engine.folders().programDir), "*.* (*)", false);
  if (chosen.isEmpty()) return;
  if (const auto text = readTextFile(chosen.toStdString()))
    m_engine.settings.setItems("dir", nonEmptyLines(*text));
  else
    m_engine.dialogs.InfoBox("Невозможно открыть файл " + chosen.toStdString(), 255);
}

void InternetPages::exportServerList() {
  const QString chosen = m_window.chooseFile("", "", "*.* (*)", true);
  if (chosen.isEmpty()) return;
  if (!writeTextFile(chosen.toStdString(), joinedLines(m_engine.settings.items("dir"))))
    m_engine.dialogs.InfoBox("Невозможно создать файл " + chosen.toStdString(), 255);
}

std::string InternetPages::settingsFile() const { return m_engine.settingsDir() + SettingsFileName; }

std::optional<std::string> InternetPages::selectedProfile() const {
  const auto& names = m_engine.settings.items("intprof");
  const int index = m_engine.settings.itemIndex("intprof");
  // No selection (for example index -1) or a stale index yields nothing, and the callers then do
  // nothing or warn.
  if (index < 0 || index >= static_cast<int>(names.size())) return std::nullopt;
  return names[static_cast<std::size_t>(index)];
}

bool InternetPages::saveSettingsFile(const IniFile& ini) {
  if (ini.save(settingsFile(), true)) return true;
  const std::string message = "Невозможно записать файл настроек '" + settingsFile() + "'.";
  m_engine.log.WriteLog(message, kind::Error, 3);
  m_engine.dialogs.InfoBox(message, 255);
  return false;
}

void InternetPages::loadSelectedProfile() {
  const auto name = selectedProfile();
  if (!name) return;
  // Starts at 16555; parseWholeNumber may replace it from _lochttpport before it is passed to
  // readPageProfile.
  long long port = 16555;
  IniFile::parseWholeNumber(m_engine.settings.text("_lochttpport"), port);
  // The settings file is read anew on each load, so the fields reflect what is on disk.
  const PageProfile profile = readPageProfile(IniFile::load(settingsFile()), *name, static_cast<int>(port));
  Settings& s = m_engine.settings;
  s.setText("intpage", profile.page);
  s.setText("intshab", profile.linkTemplate);
  s.setText("intkav", profile.quote);
}

void InternetPages::newProfile() {
  const std::string name(trimBlanks(m_engine.dialogs.AskInput("Новая запись", "Имя:", "")));
  std::vector<std::string> names = m_engine.settings.items("intprof");
  // Blank names and names already listed (exact match) are ignored without a message.
  if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) return;
  names.push_back(name);
  m_engine.settings.setItems("intprof", names);
  // Selects the new, last entry and loads it, so the fields show whatever readPageProfile gives
  // for that name.
  m_engine.settings.setItemIndex("intprof", static_cast<int>(names.size()) - 1);
  loadSelectedProfile();
}

void InternetPages::deleteProfile() {
  const auto name = selectedProfile();
  if (!name || m_engine.dialogs.AskDlg("Действительно удалить запись \"" + *name + "\"?",
                                       Button::Yes | Button::No) != answer::Yes)
    return;
  std::vector<std::string> names = m_engine.settings.items("intprof");
  // Removes every entry equal to the name, then clears the selection.
  std::erase(names, *name);
  m_engine.settings.setItems("intprof", names);
  m_engine.settings.setItemIndex("intprof", -1);
  // The profile is also erased from the settings file; a failed save is logged and shown by
  // saveSettingsFile.
  IniFile ini = IniFile::load(settingsFile());
  erasePageProfile(ini, *name);
  saveSettingsFile(ini);
}

void InternetPages::saveProfile() {
  const auto name = selectedProfile();
  if (!name) {
    m_engine.dialogs.InfoBox("Следует выбрать либо создать запись!", 254);
    return;
  }
  const Settings& s = m_engine.settings;
  IniFile ini = IniFile::load(settingsFile());
  // The three values are written in the order of the fields loadSelectedProfile reads back: page,
  // link template, quote.
  writePageProfile(ini, *name, {s.text("intpage"), s.text("intshab"), s.text("intkav")});
  saveSettingsFile(ini);
}

} // namespace vex
