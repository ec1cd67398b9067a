/*
 * Stores named page profiles as three keys each in one IniFile section, each missing key falling
 * back on its own to a built-in profile chosen by exact name.
 */
#include "settings/page_profiles.h"

#include "settings/builtin_defaults.h"

namespace vex {

namespace {

constexpr const char* PageKey = "intpage";
constexpr const char* TemplateKey = "inttofind";
constexpr const char* QuoteKey = "intqchar";

} // namespace

PageProfile builtInPageProfile(const std::string& name, int serverPort) {
  if (name == "drweb.com") return {defaults::VendorUpdatePage, defaults::VendorBasesPrefix, "\""};
  if (name == "drweb-mirror.net") return {defaults::MirrorSitePage, defaults::MirrorSiteFolder, "'"};
  if (name == "LocalHost") return {"http://localhost:" + std::to_string(serverPort) + "/", "/", "\""};
  // Names are compared case-sensitively, so any other spelling or name gets the sample profile.
  return {defaults::SampleProfilePage, defaults::SampleProfileFolder, "\""};
}

PageProfile readPageProfile(const IniFile& ini, const std::string& name, int serverPort) {
  const PageProfile builtIn = builtInPageProfile(name, serverPort);
  return {ini.read(PageProfileSection, name + PageKey).value_or(builtIn.page),
          ini.read(PageProfileSection, name + TemplateKey).value_or(builtIn.linkTemplate),
          ini.read(PageProfileSection, name + QuoteKey).value_or(builtIn.quote)};
}

void writePageProfile(IniFile& ini, const std::string& name, const PageProfile& profile) {
  ini.write(PageProfileSection, name + PageKey, profile.page);
  ini.write(PageProfileSection, name + TemplateKey, profile.linkTemplate);
  ini.write(PageProfileSection, name + QuoteKey, profile.quote);
}

void erasePageProfile(IniFile& ini, const std::string& name) {
  // The section itself stays, even once it holds no keys.
  for (const char* key : {PageKey, TemplateKey, QuoteKey}) ini.eraseKey(PageProfileSection, name + key);
}

} // namespace vex
