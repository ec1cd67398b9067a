#pragma once

#include <QObject>

namespace vex {

class Application;
class MainWindow;

// The "Архивирование" page: making the archive of the bases (also at the end of an internet
// update), choosing its file and the self-extractor module, and opening the archive.
class ArchivePage : public QObject {
  Q_OBJECT

public:
  static constexpr int Page = 4;

  ArchivePage(MainWindow& window, Application& app);

  // Button7: the archive is made on the operation thread; the window stays usable.
  void makeArchive();

signals:
  void finished(bool succeeded);

private:
  void chooseArchiveFile();
  void chooseModule();
  void openArchive();

  MainWindow& m_window;
  Application& m_app;
};

} // namespace vex
