#pragma once

#include <string>
#include <vector>

namespace vex {

// The kinds of input controls whose state the program keeps.
enum class ControlKind { CheckBox, Edit, ComboBox, ListBox, RadioGroup, TimePicker };

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// The state of one control; which fields mean something depends on its kind: a check box
// has checked, an edit text, a combo box text, items and itemIndex, a list box items and
// itemIndex, a radio group itemIndex (its items are its fixed captions), a time picker time.
struct ControlState {
  bool checked = false;
  std::string text;
  std::vector<std::string> items;
  int itemIndex = -1;
  TimeOfDay time;
  bool operator==(const ControlState&) const = default;
};

// One input control of the main window: its name, kind, the page it sits on (by index),
// its caption (a check box's or radio group's own text, or the label beside an edit or
// list), and its state when the window is created. A radio group's initial items are the
// captions of its choices; a combo box's fixed choices are its initial items.
struct ControlSpec {
  std::string name;
  ControlKind kind;
  int page;
  std::string caption;
  ControlState initial;
};

} // namespace vex
