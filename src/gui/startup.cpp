// The window's share of the start-up sequence.
#include "gui/main_window.h"

#include "app/application.h"
#include "gui/greeting_page.h"
#include "gui/speech_page.h"
#include "gui/tray_agent.h"
#include "gui/translit_ui.h"
#include "core/build_info.h"
#include "log/session_header.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <curl/curl.h>

namespace vex {

void MainWindow::startUp() { m_app.startUp(); }

// Transliteration is applied to the window's widgets and to the tray menu only when asked; with
// false nothing is changed.
void MainWindow::settingsLoaded(bool transliterate) {
  if (transliterate) translitUi(this, m_tray->menu(), m_engine.translit);
}

// The navigator is built and the text panes filled before the pages' own startUp calls; the tray
// check comes last.
void MainWindow::startedUp() {
  buildPageNavigator();
  writeInformationLines();
  writeContactText();
  m_greeting->startUp();
  m_speech->startUp();
  showTrayAbsence();
}

void MainWindow::showTrayAbsence() {
  if (m_tray->trayAvailable()) return;
  m_noTrayNote->show();
  // The note in the window appears whenever the tray is missing, but the tray agent is told only
  // when the "tray" setting has an index above 0 or the command line asked for the tray.
  if (m_engine.settings.itemIndex("tray") > 0 || m_app.commandLine().tray) m_tray->noteNoTray();
}

void MainWindow::writeInformationLines() {
  const SystemFacts facts = currentSystemFacts();
  // A rule of 44 dashes frames the lines about the system.
  const std::string rule(44, '-');
  const std::string lines[] = {
      rule,
      runtimeEnvironmentLine(facts),
      windowsFolderLine(facts),
      tempFolderLine(facts),
      startedByLine(facts),
      rule,
      std::string("Штамп сборки Vexbase: ") + build::BuildStamp,
      std::string("Версия библиотеки INDY: ") + curl_version() + ", версия библиотеки Synapse: 37b3",
  };
  // Each line passes through the engine's Translit before it is appended, like the rest of the
  // window's text.
  for (const std::string& line : lines)
    m_aboutInfo->appendPlainText(QString::fromStdString(m_engine.translit.Translit(line)));
}

void MainWindow::writeContactText() {
  const std::string lines[] = {
      std::string("Страница программы: ") + build::HomePage,
      "Там же новые версии программы, файлы данных приветствия (анекдоты, праздники, именины) и ответы на "
      "частые вопросы.",
      "",
      std::string("Купить лицензию Dr.Web: ") + build::VendorPurchasePage,
      std::string("Магазин партнера: ") + build::PartnerShop,
      "",
      "Вопросы, предложения и сообщения об ошибках присылайте через страницу программы. К сообщению об "
      "ошибке приложите файл отчета (vexbase.log) и опишите, что делали перед ней.",
  };
  // The contact lines pass through Translit in the same way before they reach the help pane.
  for (const std::string& line : lines)
    m_help->appendPlainText(QString::fromStdString(m_engine.translit.Translit(line)));
}

} // namespace vex
