/*
 * Turns the control table into the window's tab pages. build() makes one scroll area per
 * page-table entry and walks that page's controls in table order. It hands each control to
 * addControl(), which puts it into the page's form or, through groupForm(), into the titled frame
 * the layout table gives it. Frames are made on first use and found again by object name, so later
 * calls for the same frame reuse it. Controls that get buttons beside them are wrapped in rows
 * named by rowName(). After build() has run, addButton() can drop a button into such a row, into a
 * frame, or onto the page form.
 */
#include "gui/page_builder.h"

#include "gui/list_editors.h"
#include "gui/page_layout.h"
#include "app/page_table.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <set>
#include <string>
#include <string_view>

namespace vex {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// Edits whose text is a password: shown masked.
bool isPassword(const std::string& name) {
  static const std::set<std::string> passwords = {"ppass", "hpass", "ftppassword", "ftpproxypass",
                                                  "sockspass", "rempwd"};
  return passwords.contains(name);
}

// Combo boxes whose text is itself a setting and may be typed.
bool isTypedCombo(const std::string& name) { return name == "dir" || name == "times"; }

const ListEditor* editorOf(const std::string& list) {
  for (const ListEditor& editor : listEditors())
    if (list == editor.list) return &editor;
  return nullptr;
}

// A control with room for buttons to its right.
QWidget* rowOf(QWidget* control) {
  // The row takes the name rowName() derives from the control's object name, so "locbase" gives
  // "locbase_row"; addButton() later finds the row by that name.
  auto* row = new QWidget;
  row->setObjectName(text(rowName(control->objectName().toStdString())));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control, 1);
  return row;
}

// Built on rowOf(), so the row keeps the control's row name, and any button placed beside this
// combo is added after the editor's add and delete pair.
QWidget* withListButtons(QComboBox* combo, const ListEditor& editor) {
  QWidget* row = rowOf(combo);
  auto* layout = row->layout();
  for (const auto& [name, caption] : {std::pair{editor.addButton, "Добавить"},
                                      std::pair{editor.deleteButton, "Удалить"}}) {
    auto* button = new QPushButton(QString::fromUtf8(caption));
    button->setObjectName(name);
    layout->addWidget(button);
  }
  return row;
}

// Each item of the spec's initial list becomes one radio button, named spec.name, "_" and its
// index, with that index as its id. For a spec named x, item 2 becomes x_2 with id 2. The button
// group is a child of the frame and is named spec.name + "_buttons".
QWidget* radioGroup(const ControlSpec& spec) {
  auto* box = new QGroupBox(text(spec.caption));
  box->setObjectName(text(spec.name));
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  group->setObjectName(text(spec.name + "_buttons"));
  for (std::size_t i = 0; i < spec.initial.items.size(); ++i) {
    auto* button = new QRadioButton(text(spec.initial.items[i]));
    button->setObjectName(text(spec.name + "_" + std::to_string(i)));
    group->addButton(button, static_cast<int>(i));
    layout->addWidget(button);
  }
  return box;
}

QLabel* crossLinkLabel(const CrossLink& link) {
  auto* label = new QLabel(QString::fromUtf8(link.caption));
  label->setObjectName(link.name);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

} // namespace

// Every kind gets the spec's name as its object name, so later code finds a control by its setting
// name. Check boxes and radio frames take the whole form row and show the caption themselves; the
// other kinds put the caption in the label column.
void PageBuilder::addControl(QFormLayout* form, const ControlSpec& spec) {
  const QString caption = text(spec.caption);
  // A control some button goes beside gets a row of its own for it.
  const auto placed = [&spec](QWidget* control) { return hasButtonBeside(spec.name) ? rowOf(control) : control; };
  switch (spec.kind) {
  case ControlKind::CheckBox: {
    auto* box = new QCheckBox(caption);
    box->setObjectName(text(spec.name));
    form->addRow(placed(box));
    break;
  }
  case ControlKind::Edit: {
    auto* edit = new QLineEdit;
    edit->setObjectName(text(spec.name));
    if (isPassword(spec.name)) edit->setEchoMode(QLineEdit::Password);
    form->addRow(caption, placed(edit));
    break;
  }
  case ControlKind::ComboBox: {
    auto* combo = new QComboBox;
    combo->setObjectName(text(spec.name));
    combo->setEditable(isTypedCombo(spec.name));
    const ListEditor* editor = editorOf(spec.name);
    // A combo with a list editor always gets a row of its own for the editor's buttons, whether or
    // not hasButtonBeside() names it.
    form->addRow(caption, editor ? withListButtons(combo, *editor) : placed(combo));
    break;
  }
  case ControlKind::ListBox: {
    auto* list = new QListWidget;
    list->setObjectName(text(spec.name));
    list->setMaximumHeight(120);
    form->addRow(caption, placed(list));
    break;
  }
  case ControlKind::RadioGroup: form->addRow(radioGroup(spec)); break;
  case ControlKind::TimePicker: {
    auto* time = new QTimeEdit;
    time->setObjectName(text(spec.name));
    time->setDisplayFormat("HH:mm");
    form->addRow(caption, placed(time));
    break;
  }
  }
}

// The page form's parent is the page's content widget, and findChild searches it recursively, so a
// frame made for an earlier control is returned with its form instead of a second frame being
// made.
QFormLayout* PageBuilder::groupForm(QFormLayout* pageForm, const PageGroup& group) {
  auto* page = pageForm->parentWidget();
  if (auto* existing = page->findChild<QGroupBox*>(group.name)) return static_cast<QFormLayout*>(existing->layout());
  auto* box = new QGroupBox(QString::fromUtf8(group.title));
  box->setObjectName(group.name);
  auto* form = new QFormLayout(box);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Frames side by side share one row of the page, each in a column of its own.
  QWidget* previous = nullptr;
  // Walks the group table up to this group and keeps the frame of the last earlier group on the
  // same page. A later match overwrites it, even with null when that group's frame has not been
  // made yet. For example, grpfilefilter on page 30 joins grpwindowfilter only if that frame
  // already exists.
  if (group.besidePrevious) {
    const auto& groups = pageGroups();
    for (auto it = groups.begin(); it != groups.end() && std::string_view(it->name) != group.name; ++it)
      if (it->page == group.page) previous = page->findChild<QGroupBox*>(it->name);
  }
  if (previous) {
    // The previous frame's parent is the row widget made in the branch below, whose layout is
    // horizontal; both frames get stretch 1 and share the width equally.
    static_cast<QHBoxLayout*>(previous->parentWidget()->layout())->addWidget(box, 1);
  } else {
    auto* row = new QWidget;
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(box, 1);
    pageForm->addRow(row);
  }
  return form;
}

void PageBuilder::build(QTabWidget* pages, const std::vector<ControlSpec>& controls) {
  for (int index = 0; index < PageCount; ++index) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(Pages[index].name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const ControlSpec& spec : controls) {
      if (spec.page != index) continue;
      const PageGroup* group = groupOf(spec.name);
      addControl(group ? groupForm(form, *group) : form, spec);
    }
    // Frames that hold only buttons.
    for (const PageGroup& group : pageGroups())
      if (group.page == index) groupForm(form, group);
    for (const CrossLink& link : CrossLinks)
      if (link.onPage == index && link.caption != std::string("--")) form->addRow(crossLinkLabel(link));
    scroll->setWidget(content);
    pages->addTab(scroll, QString::fromUtf8(Pages[index].caption));
  }
}

QFormLayout* PageBuilder::pageForm(QTabWidget* pages, int index) {
  auto* scroll = static_cast<QScrollArea*>(pages->widget(index));
  return static_cast<QFormLayout*>(scroll->widget()->layout());
}

QPushButton* PageBuilder::addButton(QTabWidget* pages, int index, const char* name,
                                    const QString& caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  QWidget* page = pages->widget(index);
  // For example, "madd" has place "mdirs", so it joins the "mdirs_row" row. "getrec" has place
  // "grpreccount", which names no row, so it ends that frame's form. A button with no place, or
  // whose place is not found on this page, becomes a row of the page form.
  const char* place = buttonPlace(name);
  if (auto* row = place ? page->findChild<QWidget*>(text(rowName(place))) : nullptr)
    row->layout()->addWidget(button);
  else if (auto* group = place ? page->findChild<QGroupBox*>(place) : nullptr)
    static_cast<QFormLayout*>(group->layout())->addRow(button);
  else
    pageForm(pages, index)->addRow(button);
  return button;
}

} // namespace vex
