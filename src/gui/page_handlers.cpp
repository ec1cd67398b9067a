// The buttons of the program and report pages.

#include "gui/button_busy.h"
#include "gui/main_window.h"

#include "app/escaped_exception.h"
#include "platform/launcher.h"
#include "settings/export_file.h"
#include "settings/ini_file.h"
#include "files/path_text.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace vex {

// When a chooser function is set, it answers in place of the Qt dialogs. Either way an empty
// result means nothing was chosen, and each caller in this file returns on it.
QString MainWindow::chooseFile(const QString& title, const QString& start, const QString& filter,
                               bool save) {
  if (m_fileChooser) return m_fileChooser(title, start, filter, save);
  return save ? QFileDialog::getSaveFileName(this, title, start, filter)
              : QFileDialog::getOpenFileName(this, title, start, filter);
}

// The folder counterpart of chooseFile; the result is converted to std::string, so callers test
// empty().
std::string MainWindow::chooseFolder(const std::string& title, const std::string& start) {
  if (m_folderChooser) return m_folderChooser(title, start);
  return QFileDialog::getExistingDirectory(this, QString::fromStdString(title), QString::fromStdString(start))
      .toStdString();
}

void MainWindow::viewReport() {
  ButtonBusy busy(findChild<QPushButton*>("report"));
  if (!m_engine.log.fileActive()) {
    m_engine.dialogs.InfoBox("Отчет не включен.", 255);
    return;
  }
  // Flushing first makes the copy hold every line written so far. The viewer gets the .tmp copy
  // beside the log rather than the live file, and only when the copy succeeded.
  m_engine.log.flushFile();
  const std::string log = m_engine.log.filePath();
  const std::string copy = withFileExtension(log, ".tmp");
  if (m_engine.copier().CopyFileAdv(log, copy, false)) m_reportViewer(copy);
}

void MainWindow::chooseLogFile() {
  const QString start = m_engine.log.fileActive()
                            ? QString::fromStdString(m_engine.log.filePath())
                            : QString::fromStdString(m_engine.folders().winDir + "vexbase.log");
  const QString chosen = chooseFile("", start, "*.log (*.log);;*.* (*)", false);
  if (!chosen.isEmpty()) m_engine.settings.setText("logpath", chosen.toStdString());
}

void MainWindow::exportSettings() {
  ButtonBusy busy(findChild<QPushButton*>("Button3"));
  const QString chosen = chooseFile("", "", "*.vexbasecfg (*.vexbasecfg)", true);
  if (chosen.isEmpty()) return;
  // The chosen name goes through withExportExtension before writing, and the error message shows
  // that final path.
  const std::string path = withExportExtension(chosen.toStdString());
  if (!vex::exportSettings(m_engine.settings, path))
    m_engine.dialogs.InfoBox("Ошибка при записи файла настроек '" + path + "'.", 255);
}

void MainWindow::importSettings() {
  ButtonBusy busy(findChild<QPushButton*>("Button6"));
  const QString chosen = chooseFile("", "", "*.vexbasecfg (*.vexbasecfg)", false);
  if (chosen.isEmpty()) return;
  const ImportResult result = vex::importSettings(m_engine.settings, chosen.toStdString());
  if (result.completed) return;
  // A failed import is logged as an error at level 3 and then passed to reportEscapedException.
  m_engine.log.WriteLog(result.error, kind::Error, 3);
  reportEscapedException(result.error);
}

void MainWindow::checkAltCopy() {
  ButtonBusy busy(findChild<QPushButton*>("altchk"));
  long long kilobytes = 0;
  // A copybuf value that is not a whole number is replaced by 64 and written back; a valid value
  // such as 128 is written back unchanged.
  if (!IniFile::parseWholeNumber(m_engine.settings.text("copybuf"), kilobytes)) kilobytes = 64;
  m_engine.settings.setText("copybuf", std::to_string(kilobytes));
  const CopyOptions& options = m_engine.copier().options();
  const std::string buffer = std::to_string(options.bufferSize);
  // The message depends only on the copier's current options: alternative copy off, checksum
  // checking, or the standard check, with the last two showing bufferSize.
  if (!options.altCopy)
    m_engine.dialogs.InfoBox("Альтернативное копирование в данный момент не используется.", 254);
  else if (options.paranoid)
    m_engine.dialogs.InfoBox("Используется динамический буфер = " + buffer + ", проверка контрольной суммы.", 0);
  else
    m_engine.dialogs.InfoBox("Используется динамический буфер = " + buffer + ", стандартная проверка без CRC32.", 0);
}

} // namespace vex
