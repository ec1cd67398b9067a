/*
 * Binds widgets found under a root widget by object name to named settings, in both directions. At
 * construction each control spec is bound once: the widget is looked up, stored in m_controls
 * under the setting's name, and its user-edit signal is connected to the matching Settings setter.
 * A listener on the settings calls show for each changed name, which writes the state back into
 * the widget with m_showing set, so the widget's own signals do not feed the value back.
 * afterChange runs after each such change and once after showAll.
 */
#include "gui/settings_binder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimeEdit>

namespace vex {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// Each stored item passes through the given function: the transliteration for fixed combo items,
// or asIs to keep it unchanged.
template <class Shown>
QStringList textList(const std::vector<std::string>& items, const Shown& shown) {
  QStringList list;
  for (const auto& item : items) list << text(shown(item));
  return list;
}

std::string asIs(const std::string& item) { return item; }

QStringList itemsOf(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

QStringList itemsOf(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

} // namespace

SettingsBinder::SettingsBinder(QWidget* root, Settings& settings, Shown shown, std::function<void()> afterChange)
    : QObject(root), m_root(root), m_settings(settings), m_shown(std::move(shown)),
      m_afterChange(std::move(afterChange)) {
  // Controls are bound before the listener is added, so the first notification already finds every
  // widget that exists.
  for (const ControlSpec& spec : m_settings.controls()) bind(spec);
  m_listener = m_settings.addListener([this](const std::string& name) {
    show(name);
    if (m_afterChange) m_afterChange();
  });
}

// The settings outlive the window.
SettingsBinder::~SettingsBinder() { m_settings.removeListener(m_listener); }

// A control is recorded only when it is found; a missing widget leaves its setting unbound, and
// show later skips it.
template <class Control>
Control* SettingsBinder::found(const std::string& key, const QString& objectName) {
  auto* control = m_root->findChild<Control*>(objectName);
  if (control) m_controls.emplace(key, control);
  return control;
}

template <class Control>
Control* SettingsBinder::bound(const std::string& key) const {
  const auto it = m_controls.find(key);
  // qobject_cast gives null when the stored object is not of the asked type, so show does nothing
  // for a kind that does not match the widget.
  return it == m_controls.end() ? nullptr : qobject_cast<Control*>(it->second);
}

void SettingsBinder::bind(const ControlSpec& spec) {
  const QString name = text(spec.name);
  const std::string key = spec.name;
  switch (spec.kind) {
  case ControlKind::CheckBox:
    if (auto* box = found<QCheckBox>(key, name))
      connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
        if (!m_showing) m_settings.setChecked(key, on);
      });
    break;
  case ControlKind::Edit:
    // textEdited is emitted only for edits by the user, not for setText, so this handler needs no
    // m_showing check.
    if (auto* edit = found<QLineEdit>(key, name))
      connect(edit, &QLineEdit::textEdited, this,
              [this, key](const QString& t) { m_settings.setText(key, t.toStdString()); });
    break;
  case ControlKind::ComboBox:
    if (auto* combo = found<QComboBox>(key, name)) {
      // The index goes into the settings first, then the text is taken from the settings' own item
      // list at that index; an index out of range, such as -1 after a clear, falls back to the
      // text the combo shows.
      connect(combo, &QComboBox::currentIndexChanged, this, [this, key, combo](int index) {
        if (m_showing) return;
        m_settings.setItemIndex(key, index);
        // The item as listed, not as shown: a transliterated caption is no setting.
        const auto& items = m_settings.state(key).items;
        m_settings.setText(key, index >= 0 && index < static_cast<int>(items.size())
                                    ? items[static_cast<std::size_t>(index)]
                                    : combo->currentText().toStdString());
      });
      connect(combo, &QComboBox::editTextChanged, this, [this, key](const QString& t) {
        if (!m_showing) m_settings.setText(key, t.toStdString());
      });
    }
    break;
  case ControlKind::ListBox:
    if (auto* list = found<QListWidget>(key, name))
      connect(list, &QListWidget::currentRowChanged, this, [this, key](int row) {
        if (!m_showing) m_settings.setItemIndex(key, row);
      });
    break;
  case ControlKind::RadioGroup:
    // The radio buttons are looked up as a QButtonGroup named after the setting plus "_buttons";
    // idClicked follows clicks, not setChecked, so show does not trigger it.
    if (auto* group = found<QButtonGroup>(key, name + "_buttons"))
      connect(group, &QButtonGroup::idClicked, this,
              [this, key](int id) { m_settings.setItemIndex(key, id); });
    break;
  case ControlKind::TimePicker:
    if (auto* time = found<QTimeEdit>(key, name))
      connect(time, &QTimeEdit::userTimeChanged, this, [this, key](QTime t) {
        if (!m_showing) m_settings.setTime(key, {t.hour(), t.minute(), t.second()});
      });
    break;
  }
}

void SettingsBinder::show(const std::string& name) {
  const ControlState& state = m_settings.state(name);
  // The flag covers the whole switch, so any signal the setters below emit is ignored by the
  // handlers bound above; it is cleared at the end.
  m_showing = true;
  switch (m_settings.kind(name)) {
  case ControlKind::CheckBox:
    if (auto* box = bound<QCheckBox>(name)) box->setChecked(state.checked);
    break;
  case ControlKind::Edit:
    if (auto* edit = bound<QLineEdit>(name)) edit->setText(text(state.text));
    break;
  case ControlKind::ComboBox:
    if (auto* combo = bound<QComboBox>(name)) {
      // Typed combos list the user's own entries, which keep their letters.
      const QStringList items = combo->isEditable() ? textList(state.items, asIs) : textList(state.items, m_shown);
      // Items are replaced only when the list differs, so a change of selection alone does not
      // rebuild the combo.
      if (itemsOf(combo) != items) {
        combo->clear();
        combo->addItems(items);
      }
      // An itemIndex of -1 leaves the combo with no current item.
      combo->setCurrentIndex(state.itemIndex);
      if (combo->isEditable()) combo->setEditText(text(state.text));
    }
    break;
  case ControlKind::ListBox:
    if (auto* list = bound<QListWidget>(name)) {
      // A choice only moves the selection: the items stay, so a click that chose one ends
      // on the item it began on.
      const QStringList items = textList(state.items, asIs);
      if (itemsOf(list) != items) {
        list->clear();
        list->addItems(items);
      }
      // As with the combo, an index of -1 clears the current row.
      list->setCurrentRow(state.itemIndex);
    }
    break;
  case ControlKind::RadioGroup:
    if (auto* group = bound<QButtonGroup>(name)) {
      // No selection: every button off, which an exclusive group does not allow by itself.
      group->setExclusive(false);
      for (QAbstractButton* button : group->buttons()) button->setChecked(group->id(button) == state.itemIndex);
      group->setExclusive(true);
    }
    break;
  case ControlKind::TimePicker:
    if (auto* time = bound<QTimeEdit>(name))
      time->setTime(QTime(state.time.hour, state.time.minute, state.time.second));
    break;
  }
  m_showing = false;
}

// afterChange runs once after every control has been shown, not once per control.
void SettingsBinder::showAll() {
  for (const ControlSpec& spec : m_settings.controls()) show(spec.name);
  if (m_afterChange) m_afterChange();
}

} // namespace vex
