// The window's share of the start-up sequence.
#include "gui/main_window.h"

#include "app/application.h"
#include "gui/greeting_page.h"
#include "gui/speech_page.h"
#include "gui/translit_ui.h"
#include "core/build_info.h"
#include "log/session_header.h"

#include <QPlainTextEdit>

#include <curl/curl.h>

namespace vex {

void MainWindow::startUp() { m_app.startUp(); }

void MainWindow::settingsLoaded(bool transliterate) {
  if (transliterate) translitUi(this, m_engine.translit);
}

void MainWindow::startedUp() {
  buildPageNavigator();
  writeInformationLines();
  m_greeting->startUp();
  m_speech->startUp();
}

void MainWindow::writeInformationLines() {
  const SystemFacts facts = currentSystemFacts();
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
  for (const std::string& line : lines)
    m_aboutInfo->appendPlainText(QString::fromStdString(m_engine.translit.Translit(line)));
}

} // namespace vex
