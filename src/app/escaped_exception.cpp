#include "app/escaped_exception.h"

#include "files/path_text.h"
#include "translit/dialogs.h"

#include <QThread>

#include <iostream>

namespace vex {

void ExceptionReporter::askToQuit(QCoreApplication& app, const std::string& message,
                                  const std::function<void()>& beforeQuestion) {
  // Windows and the event loop belong to the main thread; another thread hands the report over.
  if (QThread::currentThread() != app.thread()) {
    QMetaObject::invokeMethod(
        &app, [this, &app, message, beforeQuestion] { askToQuit(app, message, beforeQuestion); },
        Qt::QueuedConnection);
    return;
  }
  if (beforeQuestion) beforeQuestion();
  const std::string question = "Произошла ошибка в программе. Описание ошибки: \r\n" + OneLine(message) +
                               "\r\nРекомендуется завершить программу. Выйти сейчас?";
  if (m_dialogs) {
    if (m_dialogs->AskDlg(question, Button::Ok | Button::Cancel) != answer::Ok) return;
  } else {
    std::cerr << question << '\n';
  }
  // Leave the loop without closing the main window, so that nothing gets saved. Before the
  // loop runs (start-up) exit() would be forgotten; then the loop ends as soon as it starts.
  if (app.thread()->loopLevel() > 0)
    QCoreApplication::exit(1);
  else
    QMetaObject::invokeMethod(
        &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void reportEscapedException(const std::string& message) {
  if (auto* reporter = dynamic_cast<ExceptionReporter*>(QCoreApplication::instance()))
    reporter->showExceptionDialog(message);
}

} // namespace vex
