#pragma once

#include "core/ui_port.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class QDialog;
class QWidget;

namespace vex {

// The engine's UiPort for the Qt window. Any thread may call it; everything is carried
// out on the thread this object lives in (the GUI thread). Reports are queued and leave
// as signals for the window to connect to; questions block the caller until answered.
class QtUiPort : public QObject, public vex::UiPort {
  Q_OBJECT

public:
  explicit QtUiPort(QObject* parent = nullptr);

  // Owner of the dialogs; null shows them as top-level windows.
  void setDialogParent(QWidget* parent);
  // Called with every dialog right before it runs modally, on the GUI thread. Lets tests
  // answer it: post a click, or finish it with done() straight away.
  void setDialogHook(std::function<void(QDialog*)> hook);
  // From now on nobody answers: open dialogs close with their cautious answer and later
  // questions take it without a box, as when the program is told to end.
  void dismissQuestions();

  void log(const std::string& text, vex::LogKind kind, vex::LogLevel level) override;
  void status(int panel, const std::string& text) override;
  void progressBegin(std::int64_t max) override;
  void progress(std::int64_t position) override;
  void progressEnd() override;
  int ask(const std::string& text, vex::ButtonSet buttons) override;
  void info(const std::string& text, vex::InfoKind kind) override;
  std::string input(const std::string& caption, const std::string& prompt,
                    const std::string& defaultText) override;
  void notify(const std::string& text) override;
  void speak(const std::string& text) override;

signals:
  void logLine(const QString& text, int kind, int level);
  void statusChanged(int panel, const QString& text);
  void progressStarted(qint64 max);
  void progressMoved(qint64 position);
  void progressFinished();
  void notified(const QString& text);
  void spoken(const QString& text);

private:
  int askNow(const QString& text, vex::ButtonSet buttons);
  void infoNow(const QString& text, vex::InfoKind kind);
  QString inputNow(const QString& caption, const QString& prompt, const QString& defaultText);
  int runModal(QDialog& dialog);

  std::atomic<bool> m_dismissed{false};
  QPointer<QWidget> m_dialogParent;
  std::function<void(QDialog*)> m_dialogHook;
};

} // namespace vex
