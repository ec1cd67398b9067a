#include "app/exception_dialog.h"

#include "translit/dialogs.h"
#include "files/path_text.h"

#include <QThread>
#include <QWidget>

#include <exception>
#include <iostream>

namespace vex {

namespace {

// The description of an exception that carries none.
constexpr const char* UnknownException = "Неизвестная ошибка.";

std::string exceptionQuestion(const std::string& message) {
  return "Произошла ошибка в программе. Описание ошибки: \r\n" + OneLine(message) +
         "\r\nРекомендуется завершить программу. Выйти сейчас?";
}

} // namespace

VexApplication::VexApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VexApplication::notify(QObject* receiver, QEvent* event) {
  std::string message;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = UnknownException;
  }
  // Asked outside the handler: the question runs an event loop of its own.
  showExceptionDialog(message);
  return true;
}

void VexApplication::showExceptionDialog(const std::string& message) {
  // Windows belong to the GUI thread; an event loop of another thread hands the report over.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, message] { showExceptionDialog(message); }, Qt::QueuedConnection);
    return;
  }

  if (m_mainWindow && m_mainWindow->isVisible()) {
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
  }

  const std::string question = exceptionQuestion(message);
  if (m_dialogs) {
    if (m_dialogs->AskDlg(question, Button::Ok | Button::Cancel) != answer::Ok) return;
  } else {
    std::cerr << question << '\n';
  }
  // Leave the loop without closing the main window, so that nothing gets saved. Before the
  // loop runs (start-up) exit() would be forgotten; then the loop ends as soon as it starts.
  if (thread()->loopLevel() > 0)
    exit(1);
  else
    QMetaObject::invokeMethod(
        this, [] { exit(1); }, Qt::QueuedConnection);
}

} // namespace vex
