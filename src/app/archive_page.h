#pragma once

#include "distribution/bases_archive.h"

#include <QObject>

namespace vex {

class Engine;
class MainWindow;
class OperationRunner;

// The "Архивирование" page: making the archive of the bases (also at the end of an internet
// update), choosing its file and the self-extractor module, and opening the archive.
class ArchivePage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 4;

  ArchivePage(MainWindow& window, Engine& engine, OperationRunner& runner);

  // Button7: the archive is made on the operation thread; the window stays usable.
  void makeArchive();
  ArchiveServices services() const;

signals:
  void finished(bool succeeded);

private:
  void chooseArchiveFile();
  void chooseModule();
  void openArchive();

  MainWindow& m_window;
  Engine& m_engine;
  OperationRunner& m_runner;
};

} // namespace vex
