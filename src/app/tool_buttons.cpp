/*
 * Adds four buttons on two pages and binds each to a handler that either removes optional bases or
 * runs a signature test. A ButtonBusy for the clicked button is held while its handler runs. Both
 * signature tests share writeTestFile, which writes the test file into the program folder or tells
 * the user why it cannot.
 */
#include "app/tool_buttons.h"

#include "antivirus/signature_test.h"
#include "app/button_busy.h"
#include "app/engine.h"
#include "app/main_window.h"
#include "app/page_builder.h"
#include "distribution/post_update.h"
#include "maintenance/extended_bases.h"

#include <QPushButton>

namespace vex {

ToolButtons::ToolButtons(MainWindow& window, Engine& engine) : QObject(&window), m_window(window), m_engine(engine) {
  // Adds the button to the page and connects its click to the member handler; at click time the
  // button is looked up again by its name.
  const auto button = [this](int page, const char* name, const char* caption, void (ToolButtons::*handler)()) {
    connect(PageBuilder::addButton(m_window.pages(), page, name, caption), &QPushButton::clicked, this,
            [this, handler, name] {
              // ButtonBusy lives until the lambda returns, so it covers the handler's whole run.
              ButtonBusy busy(m_window.findChild<QPushButton*>(name));
              (this->*handler)();
            });
  };
  button(ExtendedBasesPage, "deln", "Удалить Nasty-базы", &ToolButtons::removeNasty);
  button(ExtendedBasesPage, "delr", "Удалить Risky-базы", &ToolButtons::removeRisky);
  button(AntivirusTestPage, "Button15", "Сигнатурный тест", &ToolButtons::testMonitor);
  button(AntivirusTestPage, "Button32", "Сигнатурный тест", &ToolButtons::testScanner);
}

void ToolButtons::removeNasty() {
  removeNastyBases(m_engine.log, m_engine.folderRoutines, m_engine.settings.text("locbase"));
}

void ToolButtons::removeRisky() {
  removeRiskyBases(m_engine.log, m_engine.folderRoutines, m_engine.settings.text("locbase"));
}

std::string ToolButtons::writeTestFile() {
  const std::string folder = m_engine.folders().programDir;
  // When PrepareFolder fails, the user is told the program runs from a read-only medium.
  if (!m_engine.folderRoutines.PrepareFolder(folder)) {
    m_engine.dialogs.InfoBox("Проверка невозможна: запуск с носителя только для чтения.", 254);
    return {};
  }
  const std::string path = folder + SignatureTestFileName;
  if (writeSignatureTestFile(path)) return path;
  m_engine.dialogs.InfoBox("Невозможно создать файл проверки.\r\nДоступ запрещен.\r\nВозможно, заблокирован "
                           "антивирусным монитором.",
                           254);
  return {};
}

void ToolButtons::testMonitor() {
  const std::string path = writeTestFile();
  // An empty path means the user has already been told why, so the handler just returns.
  if (path.empty()) return;
  m_engine.dialogs.InfoBox("Образец тестовой сигнатуры создан: " + path +
                               "\r\nЕсли включен антивирусный монитор, должна последовать реакция антивируса.",
                           0);
}

void ToolButtons::testScanner() {
  const std::string path = writeTestFile();
  if (path.empty()) return;
  // The scanner command is built from avpath and consscan around the test file's path.
  StartProgram(m_engine.log, scannerCommandFor(m_engine.settings.text("avpath"), m_engine.settings.checked("consscan"), path),
               ShowNormal);
}

} // namespace vex
