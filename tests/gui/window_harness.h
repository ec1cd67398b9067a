#pragma once

#include "app/application.h"
#include "app/command_line.h"
#include "app/engine.h"
#include "gui/main_window.h"
#include "gui/tray_agent.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vex::test {

// One window over its own folders, with every dialog answered by the test.
struct Harness {
  // beforeStart: what a test puts in place of real services before the window starts up;
  // trayPresent: whether the desktop offers a tray (the test platform has none of its own).
  explicit Harness(const QTemporaryDir& dir, const std::vector<std::string>& args = {},
                   const QString& ini = {}, const std::function<void(Engine&)>& beforeStart = {},
                   bool trayPresent = true) {
    const std::string root = dir.path().toStdString();
    folders = {root + "/program/", root + "/config/", root + "/registry", "tester", {}, {}};
    QDir().mkpath(QString::fromStdString(folders.programDir));
    QDir().mkpath(QString::fromStdString(folders.winDir));
    if (!ini.isEmpty()) {
      QFile file(QString::fromStdString(folders.winDir + SettingsFileName));
      file.open(QIODevice::WriteOnly);
      file.write(ini.toUtf8());
    }
    engine = std::make_unique<Engine>(port, false, folders);
    port.setDialogHook([this](QDialog* dialog) { answer(dialog); });
    if (beforeStart) beforeStart(*engine);
    app = std::make_unique<Application>(*engine, parseCommandLine(args));
    window = std::make_unique<MainWindow>(*app, port);
    window->tray().setTrayProbe([trayPresent] { return trayPresent; });
    window->startUp();
  }

  void answer(QDialog* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      messages << box->text();
      const auto buttons = box->standardButtons();
      box->done(buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
    } else if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
      input->setTextValue(typed);
      input->done(QDialog::Accepted);
    }
  }

  std::string iniPath() const { return folders.winDir + SettingsFileName; }
  bool saved() const { return QFile::exists(QString::fromStdString(iniPath())); }
  QString savedText() const {
    QFile file(QString::fromStdString(iniPath()));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }

  Engine::Folders folders;
  QtUiPort port; // declared before the engine that logs through it
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Application> app;
  std::unique_ptr<MainWindow> window;
  QStringList messages;
  QString typed;
};


} // namespace vex::test
