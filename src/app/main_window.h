#pragma once

#include "app/command_line.h"
#include "app/engine.h"
#include "app/qt_ui_port.h"
#include "platform/launcher.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;

namespace vex {

class LogPane;
struct ListEditor;
class NotificationPopup;
class SettingsBinder;
class TrayAgent;
class UpdateFrame;
class OperationRunner;
class TimeSyncFrame;
class SchedulePage;
class ShutdownPage;
class ArchivePage;
class RollbackPage;
class AutostartPages;
class PathsPage;
class ToolButtons;
class SpeechPage;
class GreetingPage;
class InternetPages;
class DistributionPages;
class ServerControl;

// The one window of the program: 34 pages of settings around the log pane, the page list
// box and menu, the status bar, and the tray icon when hidden.
class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  MainWindow(Engine& engine, QtUiPort& port, CommandLine commandLine);
  ~MainWindow() override;

  // The start-up sequence, run once before the window is first shown: the settings folder,
  // the settings, the log file, the page navigator and what later steps need.
  void startUp();

  QTabWidget* pages() const { return m_pages; }
  // Stand-ins for the file dialogs and the report viewer (tests set them).
  using FileChooser = std::function<QString(const QString& title, const QString& start,
                                            const QString& filter, bool save)>;
  void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
  // A file chosen in the dialog (or by the test's chooser); empty when cancelled.
  QString chooseFile(const QString& title, const QString& start, const QString& filter, bool save);
  // A folder chosen in the system's folder dialog (or by the test's chooser); empty when cancelled.
  using FolderChooser = std::function<std::string(const std::string& title, const std::string& start)>;
  void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
  std::string chooseFolder(const std::string& title, const std::string& start);
  InternetPages& internetPages() const { return *m_internetPages; }
  DistributionPages& distributionPages() const { return *m_distributionPages; }
  ServerControl& serverControl() const { return *m_serverControl; }
  void setReportViewer(std::function<void(const std::string&)> viewer) { m_reportViewer = std::move(viewer); }
  // How the program's home page is opened (tests put their own).
  void setHomePageOpener(std::function<void(const std::string&)> opener) { m_homePageOpener = std::move(opener); }
  TrayAgent& tray() const { return *m_tray; }
  // The end of an unattended run: the program exits, unless errors are to be shown
  // (`err`) and the run failed; then the window comes up and asks the question, and Cancel
  // leaves an ordinary interactive run.
  void finishUnattendedRun(bool succeeded, const std::string& question);
  // What the process reports when it ends: 1 after an unattended run that failed or a run
  // that a signal cut short.
  int exitCode() const { return m_exitCode; }
  // The start-up sequence is under way (it holds the unattended run).
  bool startingUp() const { return m_startingUp; }
  // The settings are saved and the program is ending.
  bool hasExited() const { return m_exited; }
  // The orderly exit a signal asks for, once nothing runs; cutShort: a run was stopped.
  void exitOnSignal(bool cutShort);
  // Saves what can be saved and ends the process now.
  [[noreturn]] void exitAtOnce();
  // The internet button and Stop while a run is under way, and back after it.
  void showRunActive(bool active);
  void showLanRunActive(bool active);
  void clearLog();
  UpdateFrame& updateFrame() const { return *m_updateFrame; }
  TimeSyncFrame& timeSync() const { return *m_timeSync; }
  SchedulePage& schedule() const { return *m_schedule; }
  ShutdownPage& shutdown() const { return *m_shutdown; }
  ArchivePage& archive() const { return *m_archive; }
  RollbackPage& rollback() const { return *m_rollback; }
  AutostartPages& autostart() const { return *m_autostart; }
  PathsPage& paths() const { return *m_paths; }
  ToolButtons& tools() const { return *m_tools; }
  SpeechPage& speech() const { return *m_speech; }
  GreetingPage& greeting() const { return *m_greeting; }
  // Shows a page as a cross-link does: the page list box is not updated.
  void jumpToPage(int index);
  void setStatus(int panel, const QString& text);

signals:
  // The window closed for good: the settings are saved and the program may end.
  void exited();
  // A page came to the front, by its tab, the page list or a cross-link.
  void pageShown(int index);

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildFrame();
  void buildPageExtras();
  void buildPageNavigator();
  void connectEngine();
  void pcChange();
  void showPageFromNavigator(int index);
  void applyEnabling();
  void addBrowsedFile(const ListEditor& editor);
  void writeInformationLines();
  void viewReport();
  void chooseLogFile();
  void exportSettings();
  void importSettings();
  void checkAltCopy();
  void applyStartupValues();
  void reportUnreadSettings(const std::string& path, const std::string& reason);
  void removeLeftoverStagedFiles();
  void reportMissingSelfExtractor();
  void runUnattended();
  bool exitProgram();
  bool saveAtExit();

  Engine& m_engine;
  QtUiPort& m_port;
  CommandLine m_commandLine;
  bool m_firstShow = true;
  bool m_startingUp = false;
  bool m_exited = false;
  int m_exitCode = 0;
  QTabWidget* m_pages = nullptr;
  QComboBox* m_gobox = nullptr;
  QMenu* m_gomenu = nullptr;
  QLabel* m_statusPanels[2] = {nullptr, nullptr};
  QProgressBar* m_progress = nullptr;
  LogPane* m_logPane = nullptr;
  QPlainTextEdit* m_aboutInfo = nullptr;
  NotificationPopup* m_notice = nullptr;
  std::unique_ptr<TrayAgent> m_tray;
  SettingsBinder* m_binder = nullptr;
  // Created before the frames that hand it work: it is destroyed first and waits for the
  // operation before the frames go.
  OperationRunner* m_runner = nullptr;
  UpdateFrame* m_updateFrame = nullptr;
  TimeSyncFrame* m_timeSync = nullptr;
  SchedulePage* m_schedule = nullptr;
  ShutdownPage* m_shutdown = nullptr;
  ArchivePage* m_archive = nullptr;
  RollbackPage* m_rollback = nullptr;
  AutostartPages* m_autostart = nullptr;
  PathsPage* m_paths = nullptr;
  ToolButtons* m_tools = nullptr;
  SpeechPage* m_speech = nullptr;
  GreetingPage* m_greeting = nullptr;
  InternetPages* m_internetPages = nullptr;
  DistributionPages* m_distributionPages = nullptr;
  ServerControl* m_serverControl = nullptr;
  FileChooser m_fileChooser;
  FolderChooser m_folderChooser;
  std::function<void(const std::string&)> m_reportViewer = [](const std::string& path) {
    platform::openTextFile(path);
  };
  std::function<void(const std::string&)> m_homePageOpener = [](const std::string& url) { platform::openUrl(url); };
};

} // namespace vex
