#pragma once

// Helpers of the tests that start the program itself as a user would.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QtTest>

#include <unistd.h>

namespace vex::test {

inline void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

inline QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A user of this home on a machine with no display.
inline QProcessEnvironment userWithoutDisplay(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/config");
  env.insert("XDG_DATA_HOME", home + "/data");
  env.insert("XDG_RUNTIME_DIR", home);
  return env;
}

// A plain GET over a socket; the whole answer, headers included.
inline QByteArray httpGet(int port, const QByteArray& path) {
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
  if (!socket.waitForConnected(2000)) return {};
  socket.write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  QByteArray answer;
  while (socket.waitForReadyRead(2000)) answer += socket.readAll();
  return answer;
}

// Speech goes nowhere: ALSA's null device and no sound server, so a program with speech on
// uses its real engine without making a sound.
inline void withSilentSpeech(QProcessEnvironment& env, const QString& home) {
  writeFile(home + "/asound.conf", "pcm.!default { type null }\n");
  env.insert("ALSA_CONFIG_PATH", home + "/asound.conf");
  env.insert("PULSE_SERVER", "unix:" + home + "/no-sound-server");
}

// Starts the program (the built one unless another file is named) as a user would. Under
// root it runs without the rights a user lacks (reading any file, setting the clock), so file
// permissions act as for a user and the test machine's clock is never set.
inline void startProgram(QProcess& program, const QStringList& arguments, const QString& file = VEXBASE_BINARY) {
  if (::geteuid() == 0)
    program.start("setpriv",
                  QStringList{"--bounding-set=-dac_override,-dac_read_search,-sys_time", "--", file} + arguments);
  else
    program.start(file, arguments);
}

} // namespace vex::test
