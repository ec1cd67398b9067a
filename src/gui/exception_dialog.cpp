/*
 * Routes every event delivery through deliverReporting, so exceptions escaping handlers get
 * reported. When it asks whether to quit, it first brings a visible main window forward,
 * un-minimized and active.
 */
#include "gui/exception_dialog.h"

namespace vex {

VexApplication::VexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VexApplication::notify(QObject* receiver, QEvent* event) {
  return deliverReporting([&] { return QApplication::notify(receiver, event); });
}

void VexApplication::showExceptionDialog(const std::string& message) {
  askToQuit(*this, message, [this] {
    if (!m_mainWindow || !m_mainWindow->isVisible()) return;
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
  });
}

} // namespace vex
