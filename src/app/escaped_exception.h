#pragma once

#include "core/exception_text.h"

#include <QCoreApplication>

#include <exception>
#include <functional>
#include <string>

namespace vex {

class Dialogs;

// An application object of this program: whatever an event handler throws ends up with it
// rather than ending the program; the user is told and decides whether to quit.
class ExceptionReporter {
public:
  virtual ~ExceptionReporter() = default;
  // Who asks the question; without them the text goes to stderr and the program quits.
  void setDialogs(const Dialogs* dialogs) { m_dialogs = dialogs; }
  // Reports an exception with this message and offers to quit: OK leaves the event loop
  // with code 1 at once, without saving anything; Cancel carries on.
  virtual void showExceptionDialog(const std::string& message) = 0;

protected:
  // The question itself, on the thread of `app`; `beforeQuestion` brings the window forward.
  void askToQuit(QCoreApplication& app, const std::string& message, const std::function<void()>& beforeQuestion);
  // One event delivery of the application object, with what escapes it reported.
  template <class Deliver>
  bool deliverReporting(Deliver&& deliver) {
    std::string message;
    try {
      return deliver();
    } catch (const std::exception& e) {
      message = exceptionText(e);
    } catch (...) {
      message = UnknownException;
    }
    // Asked outside the handler: the question runs an event loop of its own.
    showExceptionDialog(message);
    return true;
  }

private:
  // The description of an exception that carries none.
  static constexpr const char* UnknownException = "Неизвестная ошибка.";
  const Dialogs* m_dialogs = nullptr;
};

// Reports through the running application object.
void reportEscapedException(const std::string& message);

// The application object of a run without a window: an event loop, no widgets.
class HeadlessApplication : public QCoreApplication, public ExceptionReporter {
public:
  HeadlessApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    return deliverReporting([&] { return QCoreApplication::notify(receiver, event); });
  }
  void showExceptionDialog(const std::string& message) override { askToQuit(*this, message, nullptr); }
};

} // namespace vex
