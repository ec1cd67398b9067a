#pragma once

#include "distribution/local_catalog.h"
#include "distribution/multi_copy.h"

#include <QObject>

#include <functional>
#include <string>

namespace vex {

class Engine;
class MainWindow;

// The buttons of the multi-copy and dial-up pages, and the distribution steps an update
// run calls at its end.
class DistributionPages : public QObject {
  Q_OBJECT

public:
  DistributionPages(MainWindow& window, Engine& engine);

  MultiCopyServices multiCopyServices() const;
  // The catalog folder, resolved once at start-up; the server serves the same folder.
  void setCatalogDir(std::string dir) { m_catalogDir = std::move(dir); }
  const std::string& catalogDir() const { return m_catalogDir; }
  void setMimeTypeOf(std::function<std::string(const std::string&)> mimeTypeOf) { m_mimeTypeOf = std::move(mimeTypeOf); }
  CatalogServices catalogServices() const;
  bool createCatalog();
  void chooseCatalogFolder();
  void chooseProgram();
  void backupCopies();
  void checkPaths();
  void addBrowsedFolder();
  void addTypedFolder();
  void deleteFolder();
  void disconnectAll();

private:
  void applyOffer(const FolderOffer& offer);

  MainWindow& m_window;
  Engine& m_engine;
  std::function<std::string(const std::string&)> m_mimeTypeOf;
  std::string m_catalogDir;
};

} // namespace vex
