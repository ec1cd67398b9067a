/*
 * Runs the program from its command line. Options that print help, report an unknown option or
 * open the readme return at once. Otherwise the program runs headless when asked to, or when no
 * display variable is set; that choice picks both the application object and the UI port. runOn
 * then does the work in order: it makes the engine, handles the remaining one-shot options, claims
 * the single instance, builds the application and the window, wires OS termination signals to a
 * controlled exit, and runs the event loop. It returns the exit code.
 */
#include "gui/entry.h"

#include "app/command_line.h"
#include "app/command_line_help.h"
#include "app/application.h"
#include "app/engine.h"
#include "app/escaped_exception.h"
#include "app/entry_actions.h"
#include "app/exit_codes.h"
#include "app/headless_ui_port.h"
#include "gui/qt_ui_port.h"
#include "gui/exception_dialog.h"
#include "gui/main_window.h"
#include "app/signal_exit.h"
#include "app/single_instance.h"
#include "app/termination.h"
#include "gui/tray_agent.h"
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
  // A variable counts only when it is set and non-empty, so DISPLAY="" with WAYLAND_DISPLAY unset
  // gives false, and the run goes headless.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

void sayAlreadyRunning(bool headless) {
  std::cerr << SingleInstance::AlreadyRunning << '\n';
  // Without a window the message goes to the error stream alone.
  if (!headless)
    QMessageBox::information(nullptr, build::ApplicationTitle, QString::fromUtf8(SingleInstance::AlreadyRunning));
}

// Time for the parts of the program to wind down after everything is saved.
constexpr unsigned TeardownSeconds = 10;

// The program once its application object exists: with a window when there is a window
// port, else the agent on the engine alone, without a single widget.
int runOn(QCoreApplication& qtApp, ExceptionReporter& reporter, UiPort& port, QtUiPort* windowPort,
          const CommandLine& line) {
  // runProgram passes a null window port exactly in its headless branch, so this mirrors the
  // choice made there.
  const bool headless = windowPort == nullptr;
  // At once, so a signal while the program is being set up waits for the event loop instead
  // of killing it.
  Termination termination;
  QCoreApplication::setApplicationName(build::ApplicationTitle);
  std::setlocale(LC_NUMERIC, "C"); // numbers in files and logs keep their point
  Engine engine(port, headless, Engine::systemFolders());
  // The reporter can only get the engine's dialogs once the engine exists, so exceptions raised
  // before this line have no dialogs to report through.
  reporter.setDialogs(&engine.dialogs);

  if (line.translit) engine.translit.setMode(true);
  if (line.reset) resetSettings(engine);
  // When several of these options are given, site wins over dorvin, and dorvin over regweb; site
  // plus regweb opens HomePage. These runs return before the single-instance claim, so they work
  // while another copy is running.
  if (line.site || line.dorvin || line.regweb) {
    platform::openUrl(line.site ? build::HomePage : line.dorvin ? build::PartnerShop : build::VendorPurchasePage);
    return exit_code::Success;
  }
  if (line.first) firstRunGreeting(engine, Openers{}, systemUsesCp1251());
  // Opening the log returns Failed when the file cannot be opened, and does so without claiming
  // the single instance.
  if (line.log) return platform::openTextFile(logFileToOpen(engine)) ? exit_code::Success : exit_code::Failed;

  SingleInstance guard(QString::fromStdString(platform::tempDir()));
  // A second copy ends here with AlreadyRunning. The one-shot options above have already taken
  // effect.
  if (!guard.claim()) {
    sayAlreadyRunning(headless);
    return exit_code::AlreadyRunning;
  }
  Application application(engine, line);
  std::unique_ptr<MainWindow> window;
  if (windowPort) {
    window = std::make_unique<MainWindow>(application, *windowPort);
    // The cast relies on qtApp being a VexApplication whenever windowPort is non-null, as
    // runProgram guarantees.
    static_cast<VexApplication&>(qtApp).setMainWindow(window.get());
    // A request from a second copy brings this window back from the tray. The lambda captures
    // `window` by reference, which stays valid because the window lives until runOn returns.
    QObject::connect(&guard, &SingleInstance::showRequested, window.get(),
                     [&window] { window->tray().restoreFromTray(); });
    // The program ends when the window really closes, also while it is hidden in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  // Queued, so an exit signalled during startUp is delivered once exec runs. A direct quit before
  // the loop starts would have no loop to end.
  QObject::connect(&application, &Application::exited, &qtApp, &QCoreApplication::quit, Qt::QueuedConnection);
  // SignalExit gets four callbacks: whether the application is busy, closing open questions
  // (window only), exiting on a signal with the cutShort flag, and exiting at once.
  SignalExit signalExit(engine.state, engine.log,
                        {[&application] { return application.busy(); },
                         [windowPort] {
                           if (windowPort) windowPort->dismissQuestions();
                         },
                         [&application](bool cutShort) { application.exitOnSignal(cutShort); },
                         [&application] { application.exitAtOnce(); }});
  QObject::connect(&termination, &Termination::requested, &signalExit, &SignalExit::requested);
  QObject::connect(&termination, &Termination::forced, &signalExit, &SignalExit::forced);
  // Listening starts only after both signals are connected, so no request arrives with nobody to
  // take it.
  termination.listen();
  application.startUp();
  // startUp may already have exited; in that case the window is never shown and exec returns on
  // the queued quit.
  if (window && !application.hasExited()) window->show();
  const int loopResult = QCoreApplication::exec();
  // A non-zero loop result takes precedence; a loop result of 0 with an application exit code of 3
  // gives 3.
  const int code = loopResult != 0 ? loopResult : application.exitCode();
  // Bounds the teardown after the loop to TeardownSeconds, ending with the same code this function
  // returns.
  endProcessWithin(TeardownSeconds, code);
  return code;
}

} // namespace

int runProgram(int argc, char** argv) {
  // argv[0], the program path, is not parsed as an option.
  const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.help) {
    std::cout << commandLineHelp();
    return exit_code::Success;
  }
  // Only the first unknown option is named, and nothing else runs.
  if (!line.unknownOptions.empty()) {
    std::cerr << "Неизвестный ключ командной строки: " << line.unknownOptions.front()
              << ". Список ключей: vexbase --help\n";
    return exit_code::BadCommandLine;
  }
  if (line.readMe)
    return platform::openTextFile(platform::programDir() + "readme.txt") ? exit_code::Success : exit_code::Failed;
  if (line.forum) return exit_code::Success;
  // A missing display forces headless mode even without the option, so a run without a display
  // never builds widgets.
  const bool headless = line.headless || !hasDisplay();
  if (headless) {
    HeadlessApplication app(argc, argv);
    HeadlessUiPort port;
    // The application object serves both as the Qt application and as the exception reporter.
    return runOn(app, app, port, nullptr, line);
  }
  VexApplication app(argc, argv);
  QtUiPort port;
  return runOn(app, app, port, &port, line);
}

} // namespace vex
