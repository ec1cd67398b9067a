#pragma once

#include "gui/page_layout.h"
#include "settings/control.h"

#include <QString>
#include <QWidget>

#include <vector>

class QFormLayout;
class QPushButton;
class QTabWidget;

namespace vex {

// Builds the window's pages: one scrollable page per entry of the page table, holding the
// input controls that sit on it (object names equal to the control names), in their frames,
// the add and delete buttons of its list settings, and its cross-link labels. Page-specific
// buttons and texts are added by the window through addButton() and pageForm().
class PageBuilder {
public:
  static void build(QTabWidget* pages, const std::vector<ControlSpec>& controls);
  // The form layout of a page built here, for the window's own additions.
  static QFormLayout* pageForm(QTabWidget* pages, int index);
  // A push button with an object name, put beside its control or into its frame, else added
  // as a row of the page.
  static QPushButton* addButton(QTabWidget* pages, int index, const char* name,
                                      const QString& caption);

private:
  static void addControl(QFormLayout* form, const ControlSpec& spec);
  // The form of a titled frame of the page, made where it is first needed.
  static QFormLayout* groupForm(QFormLayout* pageForm, const PageGroup& group);
};

} // namespace vex
