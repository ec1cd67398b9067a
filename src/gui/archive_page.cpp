/*
 * Wires the buttons of the archive page to handlers that read and write named engine settings.
 * makeArchive claims the operation runner, disables its button and runs the build there with a
 * settings snapshot. Its completion callback re-enables the button and emits finished. The other
 * handlers run on the spot, using file dialogs of the main window or engine dialogs.
 */
#include "gui/archive_page.h"

#include "gui/button_busy.h"
#include "app/application.h"
#include "gui/main_window.h"
#include "app/operation_runner.h"
#include "gui/page_builder.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "files/file_info.h"
#include "files/path_text.h"

#include <QPushButton>

namespace vex {

ArchivePage::ArchivePage(MainWindow& window, Application& app) : QObject(&window), m_window(window), m_app(app) {
  // The helper adds a button to the page and connects its click, through a pointer to member, to
  // the matching handler of this page.
  const auto button = [this](const char* name, const char* caption, void (ArchivePage::*handler)()) {
    connect(PageBuilder::addButton(m_window.pages(), Page, name, caption), &QPushButton::clicked, this,
            [this, handler] { (this->*handler)(); });
  };
  button("Button7", "Создать", &ArchivePage::makeArchive);
  button("Button9", "Найти...", &ArchivePage::chooseArchiveFile);
  button("Button11", "Другой...", &ArchivePage::chooseModule);
  button("Button12", "Открыть", &ArchivePage::openArchive);
}

void ArchivePage::makeArchive() {
  // When the runner cannot be claimed, the click does nothing: no message is shown and the button
  // is left as it is.
  if (!m_app.runner().tryClaim()) return;
  auto* button = m_window.findChild<QPushButton*>("Button7");
  button->setEnabled(false);
  m_app.runner().startClaimed(
      [services = m_app.archiveServices(), settings = m_app.engine().settings.snapshot()] {
        return MakeBasesArchive(services, settings);
      },
                 [this, button](bool succeeded) {
                   button->setEnabled(true);
                   emit finished(succeeded);
                 });
}

void ArchivePage::chooseArchiveFile() {
  // zsfx decides between a program and a zip. The proposed name is the locbase folder plus
  // "bases.exe" or "bases.zip".
  const bool program = m_app.engine().settings.checked("zsfx");
  const std::string proposed = platform::withTrailingDelimiter(m_app.engine().settings.text("locbase")) +
                               (program ? "bases.exe" : "bases.zip");
  const QString chosen = m_window.chooseFile("", QString::fromStdString(proposed), program ? "*.exe" : "*.zip", true);
  if (!chosen.isEmpty()) m_app.engine().settings.setText("zipfile", chosen.toStdString());
}

void ArchivePage::chooseModule() {
  const QString chosen =
      m_window.chooseFile("", QString::fromStdString(m_app.engine().settings.text("winsfx")), "*.dsfx (*.dsfx)", false);
  if (chosen.isEmpty()) return;
  std::string module = chosen.toStdString();
  // ".dsfx" is added only when the file name has no dot at all: "mod" becomes "mod.dsfx", while
  // "mod.bin" stays. With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path is
  // searched.
  if (!module.ends_with(".dsfx") && module.find('.', module.rfind('/') + 1) == std::string::npos) module += ".dsfx";
  // The choice goes to dossfx when dosm is ticked, even though the dialog started from winsfx.
  m_app.engine().settings.setText(m_app.engine().settings.checked("dosm") ? "dossfx" : "winsfx", module);
}

void ArchivePage::openArchive() {
  // Button12 stays disabled until the handler returns.
  ButtonBusy busy(m_window.findChild<QPushButton*>("Button12"));
  const std::string archive = m_app.engine().settings.text("zipfile");
  if (entryExists(archive))
    platform::openUrl(archive);
  else
    m_app.engine().dialogs.InfoBox("Архив не найден.", 255);
}

} // namespace vex
