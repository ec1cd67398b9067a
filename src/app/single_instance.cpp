#include "app/single_instance.h"

#include <QDir>
#include <QLocalSocket>

namespace vex {

SingleInstance::SingleInstance(const QString& lockFolder, QObject* parent)
    : QObject(parent), m_lockFolder(lockFolder) {}

// The socket lives beside the lock, in the user's private folder.
QString SingleInstance::serverName() const { return QDir(m_lockFolder).filePath("vexbase.socket"); }

bool SingleInstance::claim() {
  m_lock = std::make_unique<QLockFile>(QDir(m_lockFolder).filePath("vexbase.lock"));
  // A lock left by a copy that crashed is taken over by tryLock, which checks its process.
  if (!m_lock->tryLock(0)) {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (socket.waitForConnected(1000)) {
      socket.write("show\n");
      socket.waitForBytesWritten(1000);
    }
    return false;
  }
  QLocalServer::removeServer(serverName()); // a socket file left by a crashed copy
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  m_server.listen(serverName());
  connect(&m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = m_server.nextPendingConnection()) {
      connect(client, &QLocalSocket::readyRead, this, [this, client] {
        if (client->readAll().startsWith("show")) emit showRequested();
        client->disconnectFromServer();
      });
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
  });
  return true;
}

} // namespace vex
