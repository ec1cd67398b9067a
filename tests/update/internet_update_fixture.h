/*
 * Sets up a mirror served on loopback by a Python script over a www folder, plus the bases,
 * program, temp and system folders of the computer being updated, with settings loaded from an
 * empty ini file. Tests publish files and a drweb32.lst list into www, may drop fault files that
 * name a file, start the mirror, and then call runUpdate. runUpdate points the dir setting at the
 * mirror, builds a fresh HttpClient and InternetUpdate on each call, and keeps the run's counts.
 * The mirror writes one line per request to requests.log and one line per connection to
 * connections.log, and requested and connectionCount read those logs back.
 */
#pragma once

#include "update/internet_update.h"

#include "settings/control_inventory.h"
#include "settings/settings_file.h"
#include "files/crc32.h"

#include "support/engine_fixture.h"
#include "support/loopback_servers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vex {

// Gives eight uppercase hex digits, zero-padded, in the form the list entries and CRC log lines
// use: 0x1A2B gives "00001A2B". The 16-byte buffer holds the eight digits and the terminating NUL.
inline std::string hex(std::uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", crc);
  return text;
}

// A mirror served by a real web server on loopback, and a computer whose bases it updates.
class InternetUpdateTest : public test::EngineFixture {
protected:
  // Every folder is created before the settings are loaded. Because the ini file is empty, every
  // setting starts from its default, and the lines below then override only the ones these tests
  // depend on.
  InternetUpdateTest() {
    for (const std::string& folder : {www, bases, program, temp, system}) std::filesystem::create_directories(folder);
    LoadContext context;
    context.settingsDir = dir.path() + "/";
    context.dataDir = program;
    LoadSettings(IniFile(), settings, context);
    settings.setChecked("forcezip", false);
    settings.setText("locbase", bases);
    settings.setText("avpath", program);
    settings.setText("huser", "VexTest/1.0");
    // Each case meets its mirror's fault once; the cases of repeated attempts ask for them.
    settings.setText("httpretries", "0");
  }

  void publish(const std::string& name, const std::string& content) { test::writeFile(www + name, content); }
  std::uint32_t crcOf(const std::string& content) { return crc32Of(content.data(), content.size()); }
  // The list has a single section, [433], which is why runs log that only one section exists.
  // Entries end in CRLF, as the header and end marker do.
  void writeList(const std::vector<std::string>& entries) {
    std::string text = "[DrWebUpdateList]\r\n[433]\r\n";
    for (const auto& entry : entries) text += entry + "\r\n";
    publish("drweb32.lst", text + "[DrWebUpdateListEnd]\r\n");
  }
  // Writes www plus the fault name (.forbidden, .cut or .slow), holding the target file's name.
  // The tests rely on the mirror reading it and misbehaving for that one file.
  void mark(const char* fault, const std::string& name) { test::writeFile(www + fault, name + "\n"); }

  test::LoopbackPeer startMirror() {
    return test::startPythonScript(std::string(VEXBASE_FIXTURES) + "/http/mirror_server.py",
                                   {www, requests, connections});
  }

  bool runUpdate(const test::LoopbackPeer& mirror) { return runUpdateFrom(mirror.url("/")); }
  // A new HttpClient and InternetUpdate are built on every call, so no connection or client state
  // carries over between runs. Only the fixture's settings, state, hooks and files do. The counts
  // are copied out before the update is destroyed.
  bool runUpdateFrom(const std::string& address) {
    settings.setText("dir", address);
    HttpClient http(ui, log, state);
    const FileCopier copier(log, checksum, CopyOptions{});
    InternetUpdate update({ui, log, dialogs, translit, state, checksum, folders, copier, http, temp,
                           {program, system, dir.path() + "/config/"}, dir.path() + "/pending", ownPaths},
                          settings, hooks);
    const bool result = update.run();
    counts = update.counts();
    return result;
  }

  bool logged(const std::string& line) const {
    const auto texts = ui.logTexts();
    return std::find(texts.begin(), texts.end(), line) != texts.end();
  }
  // Whether a logged line holds the part.
  bool loggedPart(const std::string& part) const {
    const auto texts = ui.logTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&part](const std::string& text) { return text.find(part) != std::string::npos; });
  }
  // How many connections the mirror accepted.
  std::size_t connectionCount() const {
    // A log that was never written counts as zero connections, not as an error.
    const std::string lines = test::exists(connections) ? test::readFile(connections) : "";
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  }
  std::vector<std::string> requested() const {
    std::vector<std::string> paths;
    std::istringstream lines(test::exists(requests) ? test::readFile(requests) : "");
    for (std::string line; std::getline(lines, line);) paths.push_back(line);
    return paths;
  }

  // www, bases, program and temp end in '/' so that file names can be appended to them directly.
  // system has no slash and is joined with "/drivers".
  std::string www = dir / "www/";
  std::string bases = dir / "bases/";
  std::string program = dir / "program/";
  std::string temp = dir / "tmp/";
  std::string system = dir / "system";
  std::string requests = dir / "requests.log";
  std::string connections = dir / "connections.log";
  Settings settings{controlInventory()};
  AppState state;
  FileChecksum checksum{log, dialogs};
  FolderRoutines folders{log};
  UpdateHooks hooks;
  std::vector<std::string> ownPaths;
  InternetUpdate::Counts counts;
};

} // namespace vex
