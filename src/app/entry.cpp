#include "app/entry.h"

#include "app/command_line.h"
#include "app/command_line_help.h"
#include "app/engine.h"
#include "app/entry_actions.h"
#include "app/exception_dialog.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/termination.h"
#include "app/tray_agent.h"
#include "core/build_info.h"
#include "platform/launcher.h"
#include "platform/paths.h"

#include <QMessageBox>

#include <clocale>
#include <cstdlib>
#include <iostream>

namespace vex {
namespace {

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

void sayAlreadyRunning(bool headless) {
  std::cerr << SingleInstance::AlreadyRunning << '\n';
  if (!headless)
    QMessageBox::information(nullptr, build::ApplicationTitle, QString::fromUtf8(SingleInstance::AlreadyRunning));
}

} // namespace

int runProgram(int argc, char** argv) {
  const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.help) {
    std::cout << commandLineHelp();
    return 0;
  }
  if (line.readMe) return platform::openTextFile(platform::programDir() + "readme.txt") ? 0 : 2;
  if (line.forum) return 0;
  const bool headless = line.headless || !hasDisplay();
  if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  VexApplication app(argc, argv);
  QApplication::setApplicationName(build::ApplicationTitle);
  std::setlocale(LC_NUMERIC, "C"); // numbers in files and logs keep their point
  Engine engine(headless, Engine::systemFolders());
  app.setDialogs(&engine.dialogs);

  if (line.translit) engine.translit.setMode(true);
  if (line.reset) resetSettings(engine);
  if (line.site || line.dorvin || line.regweb) {
    platform::openUrl(line.site ? build::HomePage : line.dorvin ? build::PartnerShop : build::VendorPurchasePage);
    return 0;
  }
  if (line.first) firstRunGreeting(engine, Openers{}, systemUsesCp1251());
  if (line.log) return platform::openTextFile(logFileToOpen(engine)) ? 0 : 2;

  SingleInstance guard(QString::fromStdString(platform::tempDir()));
  if (!guard.claim()) {
    sayAlreadyRunning(headless);
    return 1;
  }
  MainWindow window(engine, line);
  app.setMainWindow(&window);
  QObject::connect(&guard, &SingleInstance::showRequested, &window,
                   [&window] { window.tray().restoreFromTray(); });
  // The program ends when the window really closes, also while it is hidden in the tray.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&window, &MainWindow::exited, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  Termination termination;
  QObject::connect(&termination, &Termination::requested, &window, [&engine, &window] {
    engine.state.exitRequested = true;
    window.close();
  });
  window.startUp();
  if (!headless) window.show();
  const int loopResult = app.exec();
  return loopResult != 0 ? loopResult : window.exitCode();
}

} // namespace vex
