#pragma once

#include <QObject>

class QSocketNotifier;

namespace vex {

// Turns SIGTERM and SIGINT into an orderly exit on the GUI thread: an agent stopped by the
// service manager or by Ctrl+C saves its settings as a real exit does.
class Termination : public QObject {
  Q_OBJECT

public:
  explicit Termination(QObject* parent = nullptr);
  ~Termination() override;

signals:
  void requested();

private:
  QSocketNotifier* m_notifier = nullptr;
};

} // namespace vex
