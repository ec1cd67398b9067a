#pragma once

#include "app/engine.h"
#include "gui/qt_ui_port.h"
#include "app/shell.h"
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

class Application;
class LogPane;
struct ListEditor;
class NotificationPopup;
class SettingsBinder;
class TrayAgent;
class SchedulePage;
class ShutdownPage;
class ArchivePage;
class RollbackPage;
class AutostartPages;
class PathsPage;
class ToolButtons;
class SpeechPage;
class GreetingPage;
class TimeSyncPage;
class InternetPages;
class DistributionPages;

// The one window of the program: 34 pages of settings around the log pane, the page list
// box and menu, the status bar, and the tray icon when hidden. It shows the program (the
// Application) and drives it; the program reaches the window through the Shell.
class MainWindow : public QMainWindow, public Shell {
  Q_OBJECT

public:
  MainWindow(Application& app, QtUiPort& port);
  ~MainWindow() override;

  // The start-up sequence of the program, with this window.
  void startUp();

  QTabWidget* pages() const { return m_pages; }
  Application& application() const { return m_app; }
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
  void setReportViewer(std::function<void(const std::string&)> viewer) { m_reportViewer = std::move(viewer); }
  // How the program's home page is opened (tests put their own).
  void setHomePageOpener(std::function<void(const std::string&)> opener) { m_homePageOpener = std::move(opener); }
  TrayAgent& tray() const { return *m_tray; }
  SchedulePage& schedule() const { return *m_schedule; }
  ShutdownPage& shutdown() const { return *m_shutdown; }
  ArchivePage& archive() const { return *m_archive; }
  RollbackPage& rollback() const { return *m_rollback; }
  AutostartPages& autostart() const { return *m_autostart; }
  PathsPage& paths() const { return *m_paths; }
  ToolButtons& tools() const { return *m_tools; }
  SpeechPage& speech() const { return *m_speech; }
  GreetingPage& greeting() const { return *m_greeting; }
  TimeSyncPage& timeSync() const { return *m_timeSync; }
  // Shows a page as a cross-link does: the page list box is not updated.
  void jumpToPage(int index);
  void setStatus(int panel, const QString& text);

  // What the program asks of its window.
  void closeProgram() override { close(); }
  bool exitAfterSaveFailure(const std::string& error) override;
  void clearLog() override;
  void showPage(int index) override { jumpToPage(index); }
  // The internet button and Stop while a run is under way, and back after it.
  void showInternetRunActive(bool active) override;
  void showLanRunActive(bool active) override;
  void enableControl(const char* name, bool enabled, const char* caption = nullptr) override;
  void restoreWindow() override;
  void hideToTray() override;
  void minimise() override;
  void settingsLoaded(bool transliterate) override;
  void startedUp() override;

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
  void writeContactText();
  // Without a tray the agent page says so, and the log once when a tray mode is chosen.
  void showTrayAbsence();
  void viewReport();
  void chooseLogFile();
  void exportSettings();
  void importSettings();
  void checkAltCopy();

  Application& m_app;
  Engine& m_engine;
  QtUiPort& m_port;
  bool m_firstShow = true;
  QTabWidget* m_pages = nullptr;
  QComboBox* m_gobox = nullptr;
  QMenu* m_gomenu = nullptr;
  QLabel* m_statusPanels[2] = {nullptr, nullptr};
  QProgressBar* m_progress = nullptr;
  LogPane* m_logPane = nullptr;
  QPlainTextEdit* m_aboutInfo = nullptr;
  QPlainTextEdit* m_help = nullptr;
  QLabel* m_noTrayNote = nullptr;
  NotificationPopup* m_notice = nullptr;
  std::unique_ptr<TrayAgent> m_tray;
  SettingsBinder* m_binder = nullptr;
  SchedulePage* m_schedule = nullptr;
  ShutdownPage* m_shutdown = nullptr;
  ArchivePage* m_archive = nullptr;
  RollbackPage* m_rollback = nullptr;
  AutostartPages* m_autostart = nullptr;
  PathsPage* m_paths = nullptr;
  ToolButtons* m_tools = nullptr;
  SpeechPage* m_speech = nullptr;
  GreetingPage* m_greeting = nullptr;
  TimeSyncPage* m_timeSync = nullptr;
  InternetPages* m_internetPages = nullptr;
  DistributionPages* m_distributionPages = nullptr;
  FileChooser m_fileChooser;
  FolderChooser m_folderChooser;
  std::function<void(const std::string&)> m_reportViewer = [](const std::string& path) {
    platform::openTextFile(path);
  };
  std::function<void(const std::string&)> m_homePageOpener = [](const std::string& url) { platform::openUrl(url); };
};

} // namespace vex
