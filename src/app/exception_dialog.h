#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <string>

namespace vex {

class Dialogs;

// The program's application object. Whatever an event handler throws ends up here rather
// than ending the program: the user is told and decides whether to quit.
class VexApplication : public QApplication {
  Q_OBJECT

public:
  VexApplication(int& argc, char** argv);

  // The window brought to the foreground for the question. Closing it saves the settings,
  // which is why quitting after an exception must not close it.
  void setMainWindow(QWidget* window) { m_mainWindow = window; }
  // Who asks the question; without them the text goes to stderr and the program quits.
  void setDialogs(const Dialogs* dialogs) { m_dialogs = dialogs; }

  bool notify(QObject* receiver, QEvent* event) override;

  // Reports an exception with this message and offers to quit: OK leaves the event loop
  // with code 1 at once, Cancel carries on.
  void showExceptionDialog(const std::string& message);

private:
  QPointer<QWidget> m_mainWindow;
  const Dialogs* m_dialogs = nullptr;
};

} // namespace vex
