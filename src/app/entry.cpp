/*
 * runProgram first handles the switches that need no Qt application: --help, unknown options, -?
 * and -forum. It then creates the application, the termination listener, both UI ports and the
 * Engine, and handles the switches that need the engine. Only after that does it claim the
 * single-instance guard, build the main window, wire signals and exit requests to it and run the
 * event loop. The exit code comes from the event loop when that is non-zero, and from the window
 * otherwise.
 */
#include "app/entry.h"

#include "app/command_line.h"
#include "app/command_line_help.h"
#include "app/engine.h"
#include "app/entry_actions.h"
#include "app/exit_codes.h"
#include "app/headless_ui_port.h"
#include "app/qt_ui_port.h"
#include "app/exception_dialog.h"
#include "app/main_window.h"
#include "app/signal_exit.h"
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

// A variable that is set but empty counts as absent.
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

// Time for the parts of the program to wind down after everything is saved.
constexpr unsigned TeardownSeconds = 10;

} // namespace

int runProgram(int argc, char** argv) {
  // The program name in argv[0] is left out.
  const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.help) {
    std::cout << commandLineHelp();
    return exit_code::Success;
  }
  if (!line.unknownOptions.empty()) {
    std::cerr << "Неизвестный ключ командной строки: " << line.unknownOptions.front()
              << ". Список ключей: vexbase --help\n";
    return exit_code::BadCommandLine;
  }
  if (line.readMe)
    return platform::openTextFile(platform::programDir() + "readme.txt") ? exit_code::Success : exit_code::Failed;
  // -forum ends the program with success and does nothing else.
  if (line.forum) return exit_code::Success;
  const bool headless = line.headless || !hasDisplay();
  // This must happen before VexApplication is constructed, where Qt picks its platform plugin, and
  // a value the user set is kept.
  if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  VexApplication app(argc, argv);
  // At once, so a signal while the window is being built waits for the event loop instead
  // of killing the program.
  Termination termination;
  QApplication::setApplicationName(build::ApplicationTitle);
  std::setlocale(LC_NUMERIC, "C"); // numbers in files and logs keep their point
  QtUiPort windowPort;
  HeadlessUiPort consolePort;
  // Both ports exist in every run and the Engine is given one of them. MainWindow is always given
  // the window port.
  Engine engine(headless ? static_cast<UiPort&>(consolePort) : windowPort, headless, Engine::systemFolders());
  app.setDialogs(&engine.dialogs);

  // Transliteration is switched on before -reset or -first, so their questions already follow the
  // chosen mode.
  if (line.translit) engine.translit.setMode(true);
  // The answer to the reset is not checked, and start-up goes on either way.
  if (line.reset) resetSettings(engine);
  if (line.site || line.dorvin || line.regweb) {
    platform::openUrl(line.site ? build::HomePage : line.dorvin ? build::PartnerShop : build::VendorPurchasePage);
    return exit_code::Success;
  }
  if (line.first) firstRunGreeting(engine, Openers{}, systemUsesCp1251());
  if (line.log) return platform::openTextFile(logFileToOpen(engine)) ? exit_code::Success : exit_code::Failed;

  // The guard is claimed only after -reset, -first, -log and the web-page switches, so those still
  // work while another copy is running.
  SingleInstance guard(QString::fromStdString(platform::tempDir()));
  if (!guard.claim()) {
    sayAlreadyRunning(headless);
    return exit_code::AlreadyRunning;
  }
  MainWindow window(engine, windowPort, line);
  app.setMainWindow(&window);
  QObject::connect(&guard, &SingleInstance::showRequested, &window,
                   [&window] { window.tray().restoreFromTray(); });
  // The program ends when the window really closes, also while it is hidden in the tray.
  QApplication::setQuitOnLastWindowClosed(false);
  // Queued, so quit runs only after whatever emitted exited has returned.
  QObject::connect(&window, &MainWindow::exited, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  // The first callback tells SignalExit whether an update or the window's start-up is under way.
  // The others dismiss open questions, exit after a signal and exit at once.
  SignalExit signalExit(engine.state, engine.log,
                        {[&engine, &window] { return engine.state.updateInProgress || window.startingUp(); },
                         [&windowPort] { windowPort.dismissQuestions(); },
                         [&window](bool cutShort) { window.exitOnSignal(cutShort); },
                         [&window] { window.exitAtOnce(); }});
  QObject::connect(&termination, &Termination::requested, &signalExit, &SignalExit::requested);
  QObject::connect(&termination, &Termination::forced, &signalExit, &SignalExit::forced);
  // The connections are made before listening starts, so no request arrives before SignalExit is
  // connected to receive it.
  termination.listen();
  window.startUp();
  // startUp may already have ended the run, and then the window is never shown.
  if (!headless && !window.hasExited()) window.show();
  const int loopResult = app.exec();
  const int code = loopResult != 0 ? loopResult : window.exitCode();
  // The code is handed to endProcessWithin, which is given TeardownSeconds for the remaining parts
  // to wind down.
  endProcessWithin(TeardownSeconds, code);
  return code;
}

} // namespace vex
