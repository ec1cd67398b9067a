#pragma once

#include "settings/ini_file.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vex {

class Engine;
class MainWindow;

// The buttons of the internet pages: editing, importing and exporting the list of update
// addresses, the named profiles of the page-parsing update, and taking the proxy from the
// system.
class InternetPages : public QObject {
  Q_OBJECT

public:
  InternetPages(MainWindow& window, Engine& engine);

  // How the address list is edited: a program that opens the file and returns when done
  // (tests put their own).
  void setListEditor(std::function<void(const std::string& path)> editor) { m_editor = std::move(editor); }

  void DetectProxy(bool interactive);
  void editServerList();
  void importServerList();
  void exportServerList();
  // The profiles of the page-parsing update (intprof, Button17, Button43, Button44).
  void loadSelectedProfile();
  void newProfile();
  void deleteProfile();
  void saveProfile();

private:
  std::string settingsFile() const;
  // The profile chosen in the list, or nothing.
  std::optional<std::string> selectedProfile() const;
  bool saveSettingsFile(const IniFile& ini);

  MainWindow& m_window;
  Engine& m_engine;
  std::function<void(const std::string&)> m_editor;
};

} // namespace vex
