#include "gui/translit_ui.h"

#include "translit/translit_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace vex {
namespace {

QString latin(const Transliteration& translit, const QString& text) {
  return QString::fromStdString(translit.TranslitAlways(text.toStdString()));
}

} // namespace

void translitUi(QWidget* window, const Transliteration& translit) {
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
  for (QAction* action : window->findChildren<QAction*>()) action->setText(rewrite(action->text()));
}

} // namespace vex
