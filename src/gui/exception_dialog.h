#pragma once

#include "app/escaped_exception.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <string>

namespace vex {

// The program's application object when it has a window: the question about an escaped
// exception brings the window forward first.
class VexApplication : public QApplication, public ExceptionReporter {
  Q_OBJECT

public:
  VexApplication(int& argc, char** argv);

  // The window brought to the foreground for the question. Closing it saves the settings,
  // which is why quitting after an exception must not close it.
  void setMainWindow(QWidget* window) { m_mainWindow = window; }

  bool notify(QObject* receiver, QEvent* event) override;
  void showExceptionDialog(const std::string& message) override;

private:
  QPointer<QWidget> m_mainWindow;
};

} // namespace vex
