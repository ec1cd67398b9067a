#pragma once

#include "settings/control.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vex {

// The state of every input control of the window, by control name: what the window shows
// and what the settings, export and import files hold. The window binds its widgets to it
// by object name; operations take a copy when they start.
//
// A few boxes change other values when their state changes (as a click would); Settings
// applies those rules itself, so a loaded file gives the same values as clicking. Which
// controls are enabled is the window's business.
class Settings {
public:
  explicit Settings(std::vector<ControlSpec> inventory);

  bool has(std::string_view name) const;
  // The control's kind; asking for a control the window does not have is a programming
  // error and raises std::out_of_range naming it.
  ControlKind kind(std::string_view name) const;
  const ControlState& state(std::string_view name) const;
  const std::vector<ControlSpec>& controls() const { return m_inventory->controls; }

  bool checked(std::string_view name) const { return state(name).checked; }
  const std::string& text(std::string_view name) const { return state(name).text; }
  const std::vector<std::string>& items(std::string_view name) const { return state(name).items; }
  int itemIndex(std::string_view name) const { return state(name).itemIndex; }
  TimeOfDay time(std::string_view name) const { return state(name).time; }

  void setChecked(std::string_view name, bool checked);
  void setText(std::string_view name, std::string text);
  void setItems(std::string_view name, std::vector<std::string> items);
  void setItemIndex(std::string_view name, int index);
  void setTime(std::string_view name, TimeOfDay time);

  // A copy for an operation that runs on its own: it tells nobody of its changes.
  Settings snapshot() const {
    Settings copy = *this;
    copy.m_listeners.clear();
    return copy;
  }

  // Called with the name of every control whose state changed, rules included: the program
  // and the window each follow the settings.
  using Listener = std::function<void(const std::string& name)>;
  // The returned number takes the listener away again.
  int addListener(Listener listener) {
    m_listeners.emplace_back(++m_lastListener, std::move(listener));
    return m_lastListener;
  }
  void removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
  }
  void clearListeners() { m_listeners.clear(); }

private:
  ControlState& mutableState(std::string_view name);
  void changed(const std::string& name);
  void applyClickRules(const std::string& name);

  // The controls never change once known, so copies of the settings share them.
  struct Inventory {
    std::vector<ControlSpec> controls;
    std::unordered_map<std::string, std::size_t> index;
  };
  std::size_t indexOf(std::string_view name) const;

  std::shared_ptr<const Inventory> m_inventory;
  std::vector<ControlState> m_states;
  std::vector<std::pair<int, Listener>> m_listeners;
  int m_lastListener = 0;
};

} // namespace vex
