#pragma once

// A user's home for the tests that run the program unattended: settings, a bases folder, a
// LAN server folder and, on demand, a mirror on loopback.

#include "process_test_support.h"
#include "support/loopback_servers.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>
#include <optional>

namespace vex::test {

class UnattendedHome {
public:
  UnattendedHome() {
    for (const QString& folder : {bases(), server(), www()}) QDir().mkpath(folder);
    m_env = userWithoutDisplay(path());
    withSilentSpeech(m_env, path());
  }

  QString path() const { return m_dir.path(); }
  QString bases() const { return path() + "/bases/"; }
  QString server() const { return path() + "/server/"; }
  QString www() const { return path() + "/www/"; }
  QString settingsFolder() const { return path() + "/config/vexbase/"; }
  QString ini() const { return settingsFolder() + "vexbase.ini"; }
  QString lockFile() const { return path() + "/vexbase/vexbase.lock"; }
  QString requestLog() const { return path() + "/requests.log"; }
  QProcessEnvironment& environment() { return m_env; }

  // The mirror of the update files (see mirror_server.py for its faults).
  void serveMirror() {
    m_mirror.emplace([this](int port) {
      return std::vector<std::string>{SystemPython, std::string(VEXBASE_FIXTURES) + "/http/mirror_server.py",
                                      std::to_string(port), www().toStdString(), requestLog().toStdString()};
    });
  }
  QByteArray mirrorUrl(const char* path) const { return QByteArray::fromStdString(m_mirror->url(path)); }
  // A list naming one file, and the file; a slow file trickles for minutes.
  void publish(const QByteArray& name, const QByteArray& content, bool slow = false) {
    writeFile(www() + name, content);
    writeFile(www() + "drweb32.lst", "[DrWebUpdateList]\r\n[433]\r\n+" + name + ", 0\r\n[DrWebUpdateListEnd]\r\n");
    if (slow) writeFile(www() + ".slow", name + "\n");
  }
  bool requested(const QByteArray& name) const { return readFile(requestLog()).contains("/" + name); }

  // The user's settings: the paths of both updates, the mirror when there is one, and more,
  // which comes first and so wins over these (the first of two equal keys counts).
  QByteArray userSettings(const QByteArray& more = {}) const {
    QByteArray text = "[main]\n" + more + "forcezipupdate_mod3=0\nproxy=\nlocalpath=" + bases().toUtf8() +
                      "\nremotepath=" + server().toUtf8() + "\n";
    if (m_mirror) text += "http_update_url_mod3=" + mirrorUrl("/") + "\n";
    return text;
  }
  void writeSettings(const QByteArray& more = {}) { writeFile(ini(), userSettings(more)); }

  void start(QProcess& program, const QStringList& arguments, const QString& file = VEXBASE_BINARY) {
    program.setProcessEnvironment(m_env);
    startProgram(program, arguments, file);
  }

private:
  QTemporaryDir m_dir;
  QProcessEnvironment m_env;
  std::optional<LoopbackPeer> m_mirror;
};

// Milliseconds until the program ended, after a signal; -1 when it did not end in time.
inline qint64 msecondsToEnd(QProcess& program, int signal, int within) {
  QElapsedTimer timer;
  timer.start();
  ::kill(static_cast<pid_t>(program.processId()), signal);
  return program.waitForFinished(within) ? timer.elapsed() : -1;
}

} // namespace vex::test
