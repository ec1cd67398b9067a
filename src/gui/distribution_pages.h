#pragma once

#include "distribution/local_catalog.h"
#include "distribution/multi_copy.h"

#include <QObject>

#include <functional>
#include <string>

namespace vex {

class Application;
class MainWindow;

// The buttons of the multi-copy, dial-up, catalog, server and events pages.
class DistributionPages : public QObject {
  Q_OBJECT

public:
  DistributionPages(MainWindow& window, Application& app);

  void chooseCatalogFolder();
  void chooseProgram();
  void backupCopies();
  void checkPaths();
  void addBrowsedFolder();
  void addTypedFolder();
  void deleteFolder();
  void disconnectAll();
  void rebuildMime();  // mimebuild
  void testServer();   // testserv

private:
  void applyOffer(const FolderOffer& offer);

  MainWindow& m_window;
  Application& m_app;
};

} // namespace vex
