#pragma once

#include <QTextBrowser>

class QAction;
class QContextMenuEvent;
class QMenu;

namespace vex {

// The event log on the first page: one bold line per event, coloured by its kind, with web
// addresses as links that open in the system browser. Read-only; its own pop-up menu copies
// or clears the lines.
class LogPane : public QTextBrowser {
  Q_OBJECT

public:
  explicit LogPane(QWidget* parent = nullptr);

  // Adds the text as a new last line in the colour of the kind (black for a kind without
  // one) and keeps the view on it.
  void appendLogLine(const QString& text, int kind);

  // Repaint at once after every line instead of when the event loop gets to it.
  void setRepaintEachLine(bool on) { m_repaintEachLine = on; }
  bool repaintsEachLine() const { return m_repaintEachLine; }

  // True once a line was added, even an empty one, until the pane is cleared.
  bool holdsLines() const;

  QMenu* popupMenu() const { return m_menu; }
  // Enables the menu's commands for the pane's current content, as the pop-up does.
  void updateMenuStates();

  // "Копировать все": the whole text to the clipboard, leaving nothing selected.
  void copyAll();

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  QMenu* m_menu;
  QAction* m_copy;
  QAction* m_copyAll;
  QAction* m_clear;
  bool m_repaintEachLine = true;
};

} // namespace vex
