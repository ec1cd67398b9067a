#pragma once

#include "settings/ini_file.h"

#include <string>

namespace vex {

// The three settings of the page-parsing update kept under a name: the page, the link
// template and the quote character. They live in the settings file, section "main-iupdate",
// under the keys name + "intpage", name + "inttofind" and name + "intqchar".
struct PageProfile {
  std::string page;
  std::string linkTemplate;
  std::string quote;
  bool operator==(const PageProfile&) const = default;
};

inline constexpr const char* PageProfileSection = "main-iupdate";

// What a profile holds before anything was saved for it. "LocalHost" points at the built-in
// server of this computer, on serverPort.
PageProfile builtInPageProfile(const std::string& name, int serverPort);

// The saved keys, each missing one taken from the built-in profile.
PageProfile readPageProfile(const IniFile& ini, const std::string& name, int serverPort);
void writePageProfile(IniFile& ini, const std::string& name, const PageProfile& profile);
void erasePageProfile(IniFile& ini, const std::string& name);

} // namespace vex
