#include "app/settings_switches.h"

#include "app/engine.h"
#include "app/exit_codes.h"
#include "app/headless_ui_port.h"
#include "app/single_instance.h"
#include "app/status_report.h"
#include "app/stored_settings.h"
#include "platform/paths.h"
#include "settings/exit_save.h"
#include "settings/export_file.h"
#include "settings/settings_file.h"
#include "translit/text_file.h"

namespace vex {
namespace {

// As the program page's save button: the extension forced to ".vexbasecfg", the file readable
// by its owner alone (it holds the passwords of the settings, as the window's export does).
int exportTo(const Engine& engine, const std::string& chosen, std::ostream& out, std::ostream& err) {
  const std::string path = withExportExtension(chosen);
  if (!exportSettings(engine.settings, path)) {
    err << "Ошибка при записи файла настроек '" << path << "'.\n";
    return exit_code::Failed;
  }
  out << "Настройки сохранены в файл '" << path << "'.\n";
  return exit_code::Success;
}

// As the program page's load button, then stored as the exit stores them. An import that
// stops half-way stores nothing: a computer must not be left with half of the settings.
int importFrom(Engine& engine, const std::string& path, std::ostream& out, std::ostream& err) {
  std::string failure;
  if (!readFileBytes(path, &failure)) {
    err << (failure.empty() ? "Файл настроек '" + path + "' не найден.\n"
                            : "Невозможно прочитать файл настроек '" + path + "': " + failure + ".\n");
    return exit_code::Failed;
  }
  const ImportResult result = importSettings(engine.settings, path);
  if (!result.completed) {
    err << "Настройки не загружены: " << result.error << ".\n";
    return exit_code::Failed;
  }
  if (result.applied == 0) {
    err << "В файле '" << path << "' нет настроек программы: это не файл, сохраненный кнопкой \"Сохранить настройки\" "
        << "или ключом --export.\n";
    return exit_code::Failed;
  }
  try {
    saveSettingsAtExit(engine.settings, engine.settingsFolder);
  } catch (const SettingsError& error) {
    err << error.what() << '\n';
    return exit_code::Failed;
  }
  out << "Настройки из файла '" << path << "' записаны в '" << engine.settingsDir() << SettingsFileName << "'.\n";
  return exit_code::Success;
}

} // namespace

bool isSettingsSwitch(const CommandLine& line) {
  return !line.exportFile.empty() || !line.importFile.empty() || line.status;
}

int runSettingsSwitch(const CommandLine& line, std::ostream& out, std::ostream& err) {
  // Stdout carries the result alone (--status is read by programs): the log goes to stderr.
  HeadlessUiPort port(err, err);
  Engine engine(port, true, Engine::systemFolders());
  // A running copy would write its own settings over the imported ones at its exit.
  SingleInstance guard(QString::fromStdString(platform::tempDir()));
  if (!line.importFile.empty() && !guard.claim()) {
    err << "Настройки из файла '" << line.importFile << "' не загружены: работает другая копия программы, "
        << "она записала бы при выходе свои настройки поверх. Завершите ее и повторите.\n";
    return exit_code::AlreadyRunning;
  }
  StoredSettings stored = loadStoredSettings(engine, line);
  LoadLateSettings(stored.ini, engine.settings, stored.context);
  if (line.status) {
    out << statusReport(engine, stored);
    return exit_code::Success;
  }
  if (!stored.readFailure.empty()) {
    err << "Невозможно прочитать файл настроек '" << stored.path << "': " << stored.readFailure << ".\n";
    return exit_code::Failed;
  }
  return line.importFile.empty() ? exportTo(engine, line.exportFile, out, err)
                                 : importFrom(engine, line.importFile, out, err);
}

} // namespace vex
