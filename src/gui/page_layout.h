#pragma once

#include <string>
#include <vector>

namespace vex {

// A titled frame of a page around the controls and buttons that belong together.
struct PageGroup {
  int page;
  const char* name; // the frame's object name; a button may name it as its place
  const char* title;
  std::vector<std::string> controls; // in the order the page lists them
  bool besidePrevious = false;       // a column beside the page's previous frame
};
const std::vector<PageGroup>& pageGroups();
// The frame a control sits in; null when it sits on the page itself.
const PageGroup* groupOf(const std::string& control);

// Where a page's button goes: beside the control it works on (a folder's browse button
// beside the folder), or at the end of the frame it belongs to. Null: below the page's
// controls.
const char* buttonPlace(const std::string& button);
// Whether some button goes beside this control.
bool hasButtonBeside(const std::string& control);

// The object name of the row that holds a control and the buttons beside it.
std::string rowName(const std::string& control);

} // namespace vex
