/*
 * Connects the buttons of pages 7 and 15 of the main window to editing, importing and exporting
 * the "dir" settings list, and to proxy detection. The list travels as text with one item per
 * line: joinedLines writes it and nonEmptyLines reads it back. Editing writes a temporary file,
 * minimises the window and runs m_editor, which is editAndWait unless setListEditor replaced it.
 * The edited list is applied only when the file's CRC32 changed and the user confirms. The file is
 * then deleted and the window restored.
 */
#include "app/internet_pages.h"

#include "core/text.h"

#include "app/button_busy.h"

#include "app/engine.h"
#include "app/main_window.h"
#include "app/page_builder.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "translit/text_file.h"
#include "update/system_proxy.h"

#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>

namespace vex {
namespace {

constexpr int InternetPage = 7;
constexpr int ProxyPage = 15;

// The user's editor, waited for: the list is read back when it closes.
void editAndWait(const std::string& path) {
  // VISUAL is tried before EDITOR, and an unset or empty variable is skipped. The value is split
  // as a command line, so EDITOR="nano -w" runs nano -w followed by the path.
  for (const char* variable : {"VISUAL", "EDITOR"})
    if (const char* editor = std::getenv(variable); editor && *editor) {
      auto command = platform::splitCommandLine(editor);
      command.push_back(path);
      platform::runAndWait(command);
      return;
    }
  // Without either variable, the file is handed to xdg-open.
  platform::runAndWait({"xdg-open", path});
}

std::string joinedLines(const std::vector<std::string>& items) {
  std::string text;
  // Every item, the last one included, ends with a newline; an empty list gives empty text.
  for (const auto& item : items) text += item + "\n";
  return text;
}

std::vector<std::string> nonEmptyLines(const std::string& text) {
  std::vector<std::string> lines = splitLines(text);
  // Lines made only of blanks are dropped, but the lines kept are not trimmed.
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
  connect(PageBuilder::addButton(pages, ProxyPage, "detect", "Определить настройки"), &QPushButton::clicked, this,
          [this] { DetectProxy(true); });
}

void InternetPages::DetectProxy(bool interactive) {
  ButtonBusy busy(m_window.findChild<QPushButton*>("detect"));
  Settings& settings = m_engine.settings;
  // Both values are cleared first, so when nothing is found no earlier proxy remains. A
  // non-interactive call then stays silent.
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
  // If the file cannot be written, the failure is logged and the list is left untouched.
  if (!writeTextFile(path, joinedLines(m_engine.settings.items("dir")))) {
    m_engine.log.WriteLog("Невозможно создать файл " + path, kind::Error, 3);
    return;
  }
  // The checksum taken before editing shows whether the file changed. Closing the editor without
  // changes skips the question.
  const std::uint32_t before = m_engine.checksum.LogFileCRC32(path);
  m_window.showMinimized();
  m_editor(path);
  if (m_engine.checksum.LogFileCRC32(path) != before &&
      m_engine.dialogs.AskDlg("Принять изменения в списке серверов?", Button::Ok | Button::Cancel) == answer::Ok)
    m_engine.settings.setItems("dir", nonEmptyLines(readTextFile(path).value_or("")));
  // The temporary file is deleted whether or not the changes were accepted.
  m_engine.folderRoutines.DeleteFileLogged(path);
  m_window.showNormal();
}

void InternetPages::importServerList() {
  const QString chosen = m_window.chooseFile("", QString::fromStdString(m_engine.folders().programDir), "*.* (*)", false);
  // An empty result leaves the list unchanged.
  if (chosen.isEmpty()) return;
  if (const auto text = readTextFile(chosen.toStdString()))
    m_engine.settings.setItems("dir", nonEmptyLines(*text));
  else
    m_engine.dialogs.InfoBox("Невозможно открыть файл " + chosen.toStdString(), 255);
}

void InternetPages::exportServerList() {
  const QString chosen = m_window.chooseFile("", "", "*.* (*)", true);
  if (chosen.isEmpty()) return;
  // The export uses the same one-item-per-line form that import and edit read back.
  if (!writeTextFile(chosen.toStdString(), joinedLines(m_engine.settings.items("dir"))))
    m_engine.dialogs.InfoBox("Невозможно создать файл " + chosen.toStdString(), 255);
}

} // namespace vex
