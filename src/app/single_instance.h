#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

namespace vex {

// One running copy per user: a lock file in the private temporary folder, and a local
// socket through which a second copy asks the first to bring its window forward.
class SingleInstance : public QObject {
  Q_OBJECT

public:
  // The message a second copy shows; never transliterated.
  static constexpr const char* AlreadyRunning =
      "Vexbase уже запущен. Запуск этой копии не будет произведен.";

  explicit SingleInstance(const QString& lockFolder, QObject* parent = nullptr);

  // True when this is the only copy; it then listens for later copies. False when another
  // copy runs, which has been asked to show itself.
  bool claim();

signals:
  void showRequested();

private:
  QString serverName() const;

  QString m_lockFolder;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer m_server;
};

} // namespace vex
