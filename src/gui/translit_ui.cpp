/*
 * Rewrites the visible texts of a window and of its menus into Latin letters in a single pass.
 * translitUi goes through every child widget and rewrites the texts each kind of control shows. It
 * then passes all actions to translitMenuItems, which descends into submenus recursively. One
 * shared set of visited actions stops an action reachable from both the window and the tray menu
 * from being rewritten twice.
 */
#include "gui/translit_ui.h"

#include "translit/translit_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <set>

namespace vex {
namespace {

QString latin(const Transliteration& translit, const QString& text) {
  // The text goes to TranslitAlways as UTF-8 through toStdString and comes back through
  // fromStdString, so both ends use UTF-8.
  return QString::fromStdString(translit.TranslitAlways(text.toStdString()));
}

// A menu's items and, through them, its submenus, which belong to no window.
template <class Rewrite>
void translitMenuItems(const QList<QAction*>& actions, const Rewrite& rewrite, std::set<QAction*>& done) {
  for (QAction* action : actions) {
    // insert().second is false for an action already seen, which also ends the recursion on a menu
    // reachable along two paths.
    if (!done.insert(action).second) continue;
    action->setText(rewrite(action->text()));
    action->setToolTip(rewrite(action->toolTip()));
    if (QMenu* submenu = action->menu()) translitMenuItems(submenu->actions(), rewrite, done);
  }
}

} // namespace

void translitUi(QWidget* window, QMenu* trayMenu, const Transliteration& translit) {
  const auto rewrite = [&](const QString& text) { return latin(translit, text); };
  QApplication::setApplicationName(rewrite(QApplication::applicationName()));
  window->setWindowTitle(rewrite(window->windowTitle()));
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    widget->setToolTip(rewrite(widget->toolTip()));
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(rewrite(label->text()));
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(rewrite(button->text()));
    if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(rewrite(group->title()));
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) memo->setPlainText(rewrite(memo->toPlainText()));
    if (auto* tabs = qobject_cast<QTabWidget*>(widget))
      for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, rewrite(tabs->tabText(i)));
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->isEditable())
      for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, rewrite(combo->itemText(i)));
  }
  // Window actions go in first, so the tray menu only adds the actions that are not children of
  // the window.
  std::set<QAction*> done;
  translitMenuItems(window->findChildren<QAction*>(), rewrite, done);
  if (trayMenu) translitMenuItems(trayMenu->actions(), rewrite, done);
}

} // namespace vex
