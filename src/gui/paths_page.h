#pragma once

#include "antivirus/installation_search.h"

#include <QObject>

#include <atomic>
#include <string>
#include <thread>

namespace vex {

class Engine;
class MainWindow;

// The folders the program works with: the search of a drive for anti-virus installations (on
// a thread of its own, stoppable), adopting a find, and choosing the bases, program and LAN
// server folders.
class PathsPage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 2;
  static constexpr int ProgramPage = 20;
  static constexpr int LanPage = 3;

  PathsPage(MainWindow& window, Engine& engine);
  ~PathsPage() override;

  void startSearch();  // findweb
  void stopSearch();   // sstop
  void adoptSelected(); // a click on a line of sresults
  void chooseBasesFolder();   // Button2
  void chooseProgramFolder(); // avscanbrowse
  void chooseServerFolder();  // Button1, beside netbase

signals:
  void searchFinished();

private:
  void setSearchState(bool finished);
  void addSearchResult(const std::string& line);

  MainWindow& m_window;
  Engine& m_engine;
  std::thread m_search;
  std::atomic<bool> m_stop{false};
};

} // namespace vex
