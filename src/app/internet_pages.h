#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace vex {

class Engine;
class MainWindow;

// The buttons of the internet and proxy pages: editing, importing and exporting the list
// of update addresses, and taking the proxy from the system.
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

private:
  MainWindow& m_window;
  Engine& m_engine;
  std::function<void(const std::string&)> m_editor;
};

} // namespace vex
