#pragma once

#include "core/ui_port.h"

#include <QCoreApplication>

namespace vex {

class Application;
class ExceptionReporter;
class SingleInstance;

// What the window adds to a run. It lives in a library of its own, loaded only when there
// is a display, so that headless runs neither load nor pay for the widget libraries.
class WindowLayer {
public:
  virtual ~WindowLayer() = default;
  // The application object of a window run, its exception question and the window's port.
  virtual QCoreApplication& qtApp() = 0;
  virtual ExceptionReporter& reporter() = 0;
  virtual UiPort& port() = 0;
  // Another copy runs: said in a message box too.
  virtual void sayAlreadyRunning() = 0;
  // Builds the window over the application; a second start brings it forward.
  virtual void open(Application& application, SingleInstance& instance) = 0;
  virtual void show() = 0;
  // The program is told to end: open questions are answered as cancelled.
  virtual void dismissQuestions() = 0;
  // The window goes before the application it shows.
  virtual void close() = 0;
};

// The routine the window library exports under WindowLayerSymbol.
using WindowLayerFactory = WindowLayer* (*)(int& argc, char** argv);
inline constexpr const char* WindowLayerSymbol = "vexbaseWindowLayer";
inline constexpr const char* WindowLibraryName = "vexbase-window.so";

} // namespace vex

// The window's factory itself, exported by the window library under WindowLayerSymbol; a
// program built with its window calls it directly.
extern "C" vex::WindowLayer* vexbaseWindowLayer(int& argc, char** argv);
