// The window's library: what a run with a display adds to the program, behind the one
// routine the program looks up when it loads this library.
#include "app/application.h"
#include "app/single_instance.h"
#include "app/window_layer.h"
#include "core/build_info.h"
#include "gui/exception_dialog.h"
#include "gui/main_window.h"
#include "gui/qt_translations.h"
#include "gui/qt_ui_port.h"
#include "gui/tray_agent.h"

#include <QMessageBox>

#include <memory>

namespace vex {
namespace {

class QtWindowLayer final : public WindowLayer {
public:
  QtWindowLayer(int& argc, char** argv) : m_app(argc, argv) {}

  QCoreApplication& qtApp() override { return m_app; }
  ExceptionReporter& reporter() override { return m_app; }
  UiPort& port() override { return m_port; }

  void sayAlreadyRunning() override {
    QMessageBox::information(nullptr, build::ApplicationTitle, QString::fromUtf8(SingleInstance::AlreadyRunning));
  }

  void open(Application& application, SingleInstance& instance) override {
    m_translations = std::make_unique<QtTranslations>(application.engine().translit,
                                                      application.engine().folders().programDir);
    m_window = std::make_unique<MainWindow>(application, m_port);
    m_app.setMainWindow(m_window.get());
    QObject::connect(&instance, &SingleInstance::showRequested, m_window.get(),
                     [window = m_window.get()] { window->tray().restoreFromTray(); });
    // The program ends when the window really closes, also while it is hidden in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  void show() override { m_window->show(); }
  void dismissQuestions() override { m_port.dismissQuestions(); }
  void close() override {
    m_window.reset();
    m_translations.reset();
  }

private:
  VexApplication m_app; // first made, last gone
  QtUiPort m_port;
  std::unique_ptr<QtTranslations> m_translations;
  std::unique_ptr<MainWindow> m_window;
};

} // namespace
} // namespace vex

extern "C" __attribute__((visibility("default"))) vex::WindowLayer* vexbaseWindowLayer(int& argc, char** argv) {
  return new vex::QtWindowLayer(argc, argv);
}
