#include "app/program.h"

#include "app/application.h"
#include "app/command_line.h"
#include "app/command_line_help.h"
#include "app/engine.h"
#include "app/entry_actions.h"
#include "app/escaped_exception.h"
#include "app/exit_codes.h"
#include "app/headless_ui_port.h"
#include "app/install_layout.h"
#include "app/settings_switches.h"
#include "app/signal_exit.h"
#include "app/single_instance.h"
#include "app/termination.h"
#include "app/update_timer.h"
#include "app/window_layer.h"
#include "core/build_info.h"
#include "platform/journal_stream.h"
#include "platform/launcher.h"
#include "platform/library_loader.h"
#include "platform/paths.h"

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace vex {
namespace {

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Shows a text file the user asked for (-?, -log); says on stderr why when nothing could.
int showFile(const std::string& path) {
  std::string whyNot;
  if (platform::showTextFile(path, whyNot)) return exit_code::Success;
  std::cerr << "Не удалось открыть файл \"" << path << "\": " << whyNot << ".\n";
  return exit_code::Failed;
}

// Time for the parts of the program to wind down after everything is saved.
constexpr unsigned TeardownSeconds = 10;

// The window goes before the application it shows, however runOn leaves.
struct WindowClosing {
  WindowLayer* window;
  ~WindowClosing() {
    if (window) window->close();
  }
};

// The program once its application object exists: with a window when there is a window
// layer, else the agent on the engine alone, without a single widget.
int runOn(QCoreApplication& qtApp, ExceptionReporter& reporter, UiPort& port, WindowLayer* window,
          const CommandLine& line) {
  const bool headless = window == nullptr;
  // At once, so a signal while the program is being set up waits for the event loop instead
  // of killing it.
  Termination termination;
  QCoreApplication::setApplicationName(build::ApplicationTitle);
  std::setlocale(LC_NUMERIC, "C"); // numbers in files and logs keep their point
  Engine engine(port, headless, Engine::systemFolders());
  reporter.setDialogs(&engine.dialogs);

  if (line.translit) engine.translit.setMode(true);
  if (line.reset) resetSettings(engine);
  if (line.site || line.dorvin || line.regweb) {
    platform::openUrl(line.site ? build::HomePage : line.dorvin ? build::PartnerShop : build::VendorPurchasePage);
    return exit_code::Success;
  }
  if (line.first) firstRunGreeting(engine, Openers{}, systemUsesCp1251());
  if (line.log) return showFile(logFileToOpen(engine));

  SingleInstance guard(QString::fromStdString(platform::tempDir()));
  if (!guard.claim()) {
    std::cerr << SingleInstance::AlreadyRunning << '\n';
    if (window) window->sayAlreadyRunning();
    return exit_code::AlreadyRunning;
  }
  Application application(engine, line);
  const WindowClosing closing{window};
  if (window) window->open(application, guard);
  QObject::connect(&application, &Application::exited, &qtApp, &QCoreApplication::quit, Qt::QueuedConnection);
  SignalExit signalExit(engine.state, engine.log,
                        {[&application] { return application.busy(); },
                         [window] {
                           if (window) window->dismissQuestions();
                         },
                         [&application](bool cutShort) { application.exitOnSignal(cutShort); },
                         [&application] { application.exitAtOnce(); }});
  QObject::connect(&termination, &Termination::requested, &signalExit, &SignalExit::requested);
  QObject::connect(&termination, &Termination::forced, &signalExit, &SignalExit::forced);
  termination.listen();
  application.startUp();
  if (window && !application.hasExited()) window->show();
  const int loopResult = QCoreApplication::exec();
  const int code = loopResult != 0 ? loopResult : application.exitCode();
  endProcessWithin(TeardownSeconds, code);
  return code;
}

#ifdef VEXBASE_WINDOW_BUILT_IN
// The window is part of the program.
WindowLayerFactory windowLibrary() { return &vexbaseWindowLayer; }
#else
// The window's library, beside the program or installed with it; null, said on stderr, when
// it cannot be loaded.
WindowLayerFactory windowLibrary() {
  const std::string file = installLayout().libraryDir + WindowLibraryName;
  std::string error;
  auto* factory = reinterpret_cast<WindowLayerFactory>(platform::loadLibrarySymbol(file, WindowLayerSymbol, error));
  if (!factory)
    std::cerr << "Не удалось загрузить оконную часть программы '" << file << "': " << error
              << ". Без окна программу запускает ключ --headless.\n";
  return factory;
}
#endif

} // namespace

int runProgram(int argc, char** argv) {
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
  if (!line.missingValue.empty()) {
    std::cerr << "Ключу " << line.missingValue << " нужно значение (имя файла). Список ключей: vexbase --help\n";
    return exit_code::BadCommandLine;
  }
  if (line.installTimer) return installUpdateTimer(*line.installTimer, std::cout, std::cerr);
  if (line.removeTimer) return removeUpdateTimer(std::cout, std::cerr);
  if (isSettingsSwitch(line)) {
    HeadlessApplication app(argc, argv);
    return runSettingsSwitch(line, std::cout, std::cerr);
  }
  if (line.readMe) return showFile(installLayout().dataDir + "readme.txt");
  if (line.forum) return exit_code::Success;
  const bool headless = line.headless || !hasDisplay();
  if (headless) {
    HeadlessApplication app(argc, argv);
    HeadlessUiPort port(std::cout, std::cerr, platform::journalStreams());
    return runOn(app, app, port, nullptr, line);
  }
  const WindowLayerFactory makeWindow = windowLibrary();
  if (!makeWindow) return exit_code::Failed;
  const std::unique_ptr<WindowLayer> window(makeWindow(argc, argv));
  return runOn(window->qtApp(), window->reporter(), window->port(), window.get(), line);
}

} // namespace vex
