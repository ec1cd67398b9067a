/*
 * Keeps one ControlState per control in a vector parallel to a shared, immutable inventory whose
 * map gives each name its position. Each setter leaves an equal value alone; otherwise it stores
 * the value and calls every listener, in the order added, with the control's name. Setting a box
 * also runs the click rules, whose own setter calls notify in turn.
 */
#include "settings/settings.h"

#include "files/path_text.h"

#include <stdexcept>

namespace vex {

// The inventory is complete before it is published as const. With two controls of one name,
// emplace keeps the first position, so lookups reach only the first.
Settings::Settings(std::vector<ControlSpec> controls) {
  auto inventory = std::make_shared<Inventory>();
  inventory->controls = std::move(controls);
  m_states.reserve(inventory->controls.size());
  for (std::size_t i = 0; i < inventory->controls.size(); ++i) {
    inventory->index.emplace(inventory->controls[i].name, i);
    m_states.push_back(inventory->controls[i].initial);
  }
  m_inventory = std::move(inventory);
}

std::size_t Settings::indexOf(std::string_view name) const {
  const auto it = m_inventory->index.find(std::string(name));
  if (it == m_inventory->index.end()) throw std::out_of_range("no control named '" + std::string(name) + "'");
  return it->second;
}

bool Settings::has(std::string_view name) const { return m_inventory->index.contains(std::string(name)); }

ControlKind Settings::kind(std::string_view name) const { return m_inventory->controls[indexOf(name)].kind; }

const ControlState& Settings::state(std::string_view name) const { return m_states[indexOf(name)]; }

// Reuses the const lookup; the reference points into m_states, which this non-const object owns.
ControlState& Settings::mutableState(std::string_view name) {
  return const_cast<ControlState&>(state(name));
}

void Settings::changed(const std::string& name) {
  for (const auto& [id, listener] : m_listeners) listener(name);
}

void Settings::setChecked(std::string_view name, bool checked) {
  ControlState& s = mutableState(name);
  // No change means no listener call and no rule, which also stops rules from repeating.
  if (s.checked == checked) return;
  s.checked = checked;
  const std::string key(name);
  changed(key);
  applyClickRules(key);
}

void Settings::setText(std::string_view name, std::string text) {
  ControlState& s = mutableState(name);
  if (s.text == text) return;
  s.text = std::move(text);
  changed(std::string(name));
}

void Settings::setItems(std::string_view name, std::vector<std::string> items) {
  ControlState& s = mutableState(name);
  if (s.items == items) return;
  s.items = std::move(items);
  changed(std::string(name));
}

void Settings::setItemIndex(std::string_view name, int index) {
  ControlState& s = mutableState(name);
  if (s.itemIndex == index) return;
  s.itemIndex = index;
  changed(std::string(name));
}

void Settings::setTime(std::string_view name, TimeOfDay time) {
  ControlState& s = mutableState(name);
  if (s.time == time) return;
  s.time = time;
  changed(std::string(name));
}

// What a click on these boxes does to other values (enabling aside).
void Settings::applyClickRules(const std::string& name) {
  // Any change of useupdcrc, on or off, clears allcheck.
  if (name == "useupdcrc") {
    setChecked("allcheck", false);
  } else if (name == "_uselochttp") {
    if (checked("_uselochttp")) setChecked("_http", true); // the server serves the catalog
  } else if (name == "zsfx") {
    if (!text("zipfile").empty())
      setText("zipfile", withFileExtension(text("zipfile"), checked("zsfx") ? ".exe" : ".zip"));
  }
}

} // namespace vex
