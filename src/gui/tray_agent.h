#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTabWidget;
class QWidget;

namespace vex {

struct AppState;

// The window's life in the notification area: hiding to the tray icon, coming back, and
// the tray menu. The icon exists exactly while the window is hidden in the tray. Lives on
// the GUI thread and is owned by the window.
class TrayAgent : public QObject {
  Q_OBJECT

public:
  // firstPage tells whether coming back shows page 0 ("firstz"); logLine receives the
  // one-off note that this desktop has no tray.
  TrayAgent(QWidget* window, QTabWidget* pages, AppState& state, std::function<bool()> firstPage,
            std::function<void(const std::string&)> logLine);
  ~TrayAgent() override;

  // Shows the icon, sets hiddenInTray and hides the window. Without a tray the window is
  // minimised instead: hidden without an icon, nothing would bring it back.
  void hideToTray();
  // Removes the icon, clears hiddenInTray and brings the window up; also fine when the
  // window is not hidden, then it only shows it and changes the page.
  void restoreFromTray();

  // The tray menu ("traymenu"): "show the main window" (N8) first, "exit" (N10) last, and
  // the operations of the other features in between, each added with insertBeforeExit.
  QMenu* menu() const { return m_menu.get(); }
  QAction* exitAction() const { return m_exitAction; }
  // Puts an item (a plain action, a submenu's menuAction() or a separator) after the items
  // inserted so far, in front of the separator that leads to the exit item. Returns action.
  QAction* insertBeforeExit(QAction* action);
  // A separator between two groups of inserted items.
  QAction* insertSeparatorBeforeExit();

  // Whether this desktop has a tray now (a panel may come and go while the program runs).
  bool trayAvailable() const { return m_trayProbe(); }
  // Tests stand in for the desktop's answer.
  void setTrayProbe(std::function<bool()> probe) { m_trayProbe = std::move(probe); }
  // Says once, through logLine, that there is no tray: it is about the desktop, not about
  // one hide.
  void noteNoTray();

private:
  void showIcon();

  QWidget* m_window;
  QTabWidget* m_pages;
  AppState& m_state;
  std::function<bool()> m_firstPage;
  std::function<void(const std::string&)> m_logLine;
  std::unique_ptr<QMenu> m_menu;
  QAction* m_exitSeparator = nullptr;
  QAction* m_exitAction = nullptr;
  QSystemTrayIcon* m_icon; // a child of this object
  std::function<bool()> m_trayProbe;
  bool m_noTrayNoted = false;
};

// Hints (tooltips) of the window and everything in it on or off. On, they appear on the
// program's green background and stay up to 2500 ms.
void applyHints(QWidget* window, bool on);

} // namespace vex
