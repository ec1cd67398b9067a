#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

class Settings;

// Which controls of the window are enabled or shown, as a function of the settings. The
// option boxes only enable, disable, show or hide other controls, so the window can apply
// every rule after a load and after each change and get what clicking would have given.

// Controls (inputs and buttons, by object name) that are enabled exactly when `enabled`
// holds.
struct EnablingRule {
  std::vector<std::string> controls;
  std::function<bool(const Settings&)> enabled;
};

// Controls that are shown exactly when `visible` holds.
struct VisibilityRule {
  std::vector<std::string> controls;
  std::function<bool(const Settings&)> visible;
};

const std::vector<EnablingRule>& enablingRules();
const std::vector<VisibilityRule>& visibilityRules();

// Several rules may name one control: it is enabled (shown) only when all of them say so,
// and always when none names it.
bool isEnabled(const Settings& settings, std::string_view control);
bool isVisible(const Settings& settings, std::string_view control);

} // namespace vex
