/*
 * Checks the control list returned by controlInventory() against KeyControls, a hand-kept table of
 * every key of section "main", and against a second list of controls that no key stores. The
 * fixture takes the inventory fresh for each test. The tests look controls up by name and check
 * that names are unique, that each control has the expected kind, that pages run in window order,
 * and what each kind of control starts with. The defaults come from the builtin_defaults and
 * log_kinds headers, so the expected lists follow those tables rather than repeating them.
 */
#include "settings/control_inventory.h"

#include "log/log_kinds.h"
#include "settings/builtin_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vex {
namespace {

using K = ControlKind;

// What a key of the settings file holds of its control.
enum class Holds { Checked, Text, Items, Index, Time };

// One row of the key table: the key's name, the kind of control it must be in the inventory, and
// which part of that control's state the key keeps.
struct KeyControl {
  const char* name;
  K kind;
  Holds holds;
};

// The control of every key of section "main", in key order ("dir" holds two keys: its
// items and its text).
const std::vector<KeyControl> KeyControls = {
    {"offforce", K::CheckBox, Holds::Checked},     {"offmode", K::RadioGroup, Holds::Index},
    {"offtime", K::TimePicker, Holds::Time},       {"timerauto", K::CheckBox, Holds::Checked},
    {"intpage", K::Edit, Holds::Text},             {"intshab", K::Edit, Holds::Text},
    {"intkav", K::Edit, Holds::Text},              {"altdisk", K::CheckBox, Holds::Checked},
    {"allowanecs", K::CheckBox, Holds::Checked},   {"holiday", K::CheckBox, Holds::Checked},
    {"holidaysob", K::CheckBox, Holds::Checked},   {"holidaybir", K::CheckBox, Holds::Checked},
    {"holidayim", K::CheckBox, Holds::Checked},    {"usecrc", K::CheckBox, Holds::Checked},
    {"dirinit", K::CheckBox, Holds::Checked},      {"getdesc", K::CheckBox, Holds::Checked},
    {"rempwd", K::Edit, Holds::Text},              {"Vexcmd", K::CheckBox, Holds::Checked},
    {"ifnet", K::CheckBox, Holds::Checked},        {"transl", K::CheckBox, Holds::Checked},
    {"console", K::CheckBox, Holds::Checked},      {"bazz", K::CheckBox, Holds::Checked},
    {"ia", K::CheckBox, Holds::Checked},           {"nodiag", K::CheckBox, Holds::Checked},
    {"xroll", K::CheckBox, Holds::Checked},        {"autome", K::CheckBox, Holds::Checked},
    {"xxall", K::CheckBox, Holds::Checked},        {"xx", K::CheckBox, Holds::Checked},
    {"safesync", K::CheckBox, Holds::Checked},     {"indyntp", K::CheckBox, Holds::Checked},
    {"stratum", K::CheckBox, Holds::Checked},      {"timeforce", K::CheckBox, Holds::Checked},
    {"consscan", K::CheckBox, Holds::Checked},
    {"copybuf", K::Edit, Holds::Text},             {"altcopy", K::CheckBox, Holds::Checked},
    {"paracopy", K::CheckBox, Holds::Checked},     {"disconnect", K::CheckBox, Holds::Checked},
    {"nocache", K::CheckBox, Holds::Checked},      {"forcezip", K::CheckBox, Holds::Checked},
    {"voicemsg", K::CheckBox, Holds::Checked},     {"allowvoice", K::CheckBox, Holds::Checked},
    {"vmods", K::ComboBox, Holds::Index},          {"half", K::CheckBox, Holds::Checked},
    {"pre", K::Edit, Holds::Text},                 {"post", K::Edit, Holds::Text},
    {"saytime", K::CheckBox, Holds::Checked},      {"useupdcrc", K::CheckBox, Holds::Checked},
    {"coolw", K::CheckBox, Holds::Checked},        {"allcheck", K::CheckBox, Holds::Checked},
    {"UseHideDet", K::CheckBox, Holds::Checked},   {"netext", K::ComboBox, Holds::Items},
    {"advext", K::ComboBox, Holds::Items},         {"blacklist", K::ComboBox, Holds::Items},
    {"advnet", K::CheckBox, Holds::Checked},       {"ftpproxyport", K::Edit, Holds::Text},
    {"ftpproxytype", K::ComboBox, Holds::Index},   {"ftpproxylogin", K::Edit, Holds::Text},
    {"ftpproxypass", K::Edit, Holds::Text},        {"useftp", K::CheckBox, Holds::Checked},
    {"ftppassive", K::CheckBox, Holds::Checked},   {"ftphost", K::Edit, Holds::Text},
    {"ftplogin", K::Edit, Holds::Text},            {"ftppassword", K::Edit, Holds::Text},
    {"newbases", K::CheckBox, Holds::Checked},     {"runtype", K::RadioGroup, Holds::Index},
    {"shedlist", K::ListBox, Holds::Items},        {"plan", K::CheckBox, Holds::Checked},
    {"shints", K::CheckBox, Holds::Checked},       {"servsoftdef", K::CheckBox, Holds::Checked},
    {"ssoft", K::Edit, Holds::Text},               {"amime", K::CheckBox, Holds::Checked},
    {"loghttp", K::CheckBox, Holds::Checked},      {"ldirpath", K::Edit, Holds::Text},
    {"risky", K::CheckBox, Holds::Checked},        {"nasty", K::CheckBox, Holds::Checked},
    {"firstz", K::CheckBox, Holds::Checked},       {"agshow", K::RadioGroup, Holds::Index},
    {"tray", K::RadioGroup, Holds::Index},         {"zapnet", K::CheckBox, Holds::Checked},
    {"zapinet", K::CheckBox, Holds::Checked},      {"multii", K::CheckBox, Holds::Checked},
    {"multin", K::CheckBox, Holds::Checked},       {"logpath", K::Edit, Holds::Text},
    {"webgo", K::RadioGroup, Holds::Index},        {"socksproxy", K::RadioGroup, Holds::Index},
    {"socksport", K::Edit, Holds::Text},           {"socksneedpass", K::CheckBox, Holds::Checked},
    {"socksuser", K::Edit, Holds::Text},           {"sockspass", K::Edit, Holds::Text},
    {"synctime", K::CheckBox, Holds::Checked},     {"times", K::ComboBox, Holds::Text},
    {"prot", K::RadioGroup, Holds::Index},         {"timeerr", K::CheckBox, Holds::Checked},
    {"comp", K::CheckBox, Holds::Checked},         {"updex", K::CheckBox, Holds::Checked},
    {"downa", K::CheckBox, Holds::Checked},        {"other", K::ComboBox, Holds::Items},
    {"dir", K::ComboBox, Holds::Items},            {"ignor", K::ComboBox, Holds::Items},
    {"hidx", K::ComboBox, Holds::Items},           {"multiext", K::ComboBox, Holds::Items},
    {"always", K::ComboBox, Holds::Items},         {"mdirs", K::ComboBox, Holds::Items},
    {"locbase", K::Edit, Holds::Text},             {"avpath", K::Edit, Holds::Text},
    {"run", K::Edit, Holds::Text},                 {"arun", K::CheckBox, Holds::Checked},
    {"ask", K::CheckBox, Holds::Checked},          {"askex", K::CheckBox, Holds::Checked},
    {"autoexit", K::CheckBox, Holds::Checked},     {"wait", K::CheckBox, Holds::Checked},
    {"netbase", K::Edit, Holds::Text},             {"servname", K::Edit, Holds::Text},
    {"dir", K::ComboBox, Holds::Text},             {"proxy", K::Edit, Holds::Text},
    {"pport", K::Edit, Holds::Text},               {"plogin", K::Edit, Holds::Text},
    {"ppass", K::Edit, Holds::Text},               {"txt", K::CheckBox, Holds::Checked},
    {"nonet", K::CheckBox, Holds::Checked},        {"pauth", K::CheckBox, Holds::Checked},
    {"fnoerr", K::CheckBox, Holds::Checked},       {"fevent", K::CheckBox, Holds::Checked},
    {"ferr", K::CheckBox, Holds::Checked},         {"fnoerrlocb", K::CheckBox, Holds::Checked},
    {"fnoerrmult", K::CheckBox, Holds::Checked},   {"flnoerr", K::CheckBox, Holds::Checked},
    {"flevent", K::CheckBox, Holds::Checked},      {"flerr", K::CheckBox, Holds::Checked},
    {"flnoerrlocb", K::CheckBox, Holds::Checked},  {"flnoerrmult", K::CheckBox, Holds::Checked},
    {"fnoerrftp", K::CheckBox, Holds::Checked},    {"flnoerrftp", K::CheckBox, Holds::Checked},
    {"newhttp", K::CheckBox, Holds::Checked},      {"hauth", K::CheckBox, Holds::Checked},
    {"hlogin", K::Edit, Holds::Text},              {"hpass", K::Edit, Holds::Text},
    {"huser", K::Edit, Holds::Text},               {"_uselog", K::CheckBox, Holds::Checked},
    {"_rewr", K::CheckBox, Holds::Checked},        {"notdel", K::CheckBox, Holds::Checked},
    {"erasetmp", K::CheckBox, Holds::Checked},     {"_maxlog", K::Edit, Holds::Text},
    {"over", K::CheckBox, Holds::Checked},         {"_ver", K::Edit, Holds::Text},
    {"_lochttpport", K::Edit, Holds::Text},        {"maxcon", K::Edit, Holds::Text},
    {"loglevel", K::ComboBox, Holds::Index},       {"filelevel", K::ComboBox, Holds::Index},
    {"_uselochttp", K::CheckBox, Holds::Checked},  {"_http", K::CheckBox, Holds::Checked},
    {"err", K::CheckBox, Holds::Checked},          {"errd", K::CheckBox, Holds::Checked},
    {"dossfx", K::Edit, Holds::Text},              {"winsfx", K::Edit, Holds::Text},
    {"zsfx", K::CheckBox, Holds::Checked},         {"dosm", K::CheckBox, Holds::Checked},
    {"dozip", K::CheckBox, Holds::Checked},        {"zipfile", K::Edit, Holds::Text},
    {"zipmasks", K::Edit, Holds::Text},            {"intprof", K::ComboBox, Holds::Items},
};

class ControlInventoryTest : public ::testing::Test {
protected:
  // Google Test builds a new fixture for every test, so each test gets its own copy of the
  // inventory and may not change it for the others.
  std::vector<ControlSpec> inventory =
      controlInventory();

  // Linear scan that returns the first control of that name, or null so that a test can ASSERT on
  // it before dereferencing.
  const ControlSpec* find(const std::string& name) const {
    for (const ControlSpec& spec : inventory)
      if (spec.name == name) return &spec;
    return nullptr;
  }
  // Throws out_of_range naming the control, so a missing name fails the test with a message
  // instead of dereferencing null.
  const ControlSpec& get(const std::string& name) const {
    const ControlSpec* spec = find(name);
    if (!spec) throw std::out_of_range("no control " + name);
    return *spec;
  }
  // Gathers the key names that keep the given part. The set drops repeated names, and "dir" lands
  // both in the Items set and in the Text set because it has one row of each.
  std::set<std::string> keyControlsHolding(Holds holds) const {
    std::set<std::string> names;
    for (const KeyControl& key : KeyControls)
      if (key.holds == holds) names.insert(key.name);
    return names;
  }
};

// The 161 rows include "dir" twice, so they name 160 distinct controls. The count guards against a
// row being lost or added without the other tests being updated.
TEST_F(ControlInventoryTest, KeyTableHasOneRowPerKey) { EXPECT_EQ(KeyControls.size(), 161u); }

// insert() reports false in .second when the name was already seen, so every repeat is reported,
// not only the first.
TEST_F(ControlInventoryTest, NamesAreUnique) {
  std::set<std::string> seen;
  for (const ControlSpec& spec : inventory)
    EXPECT_TRUE(seen.insert(spec.name).second) << "twice: " << spec.name;
}

// ASSERT rather than EXPECT, because the next line dereferences spec. The test stops at the first
// key whose control is absent.
TEST_F(ControlInventoryTest, EveryKeyControlIsThereWithItsKind) {
  for (const KeyControl& key : KeyControls) {
    const ControlSpec* spec = find(key.name);
    ASSERT_NE(spec, nullptr) << key.name;
    EXPECT_EQ(spec->kind, key.kind) << key.name;
  }
}

// Controls shown in the window whose state no key of "main" keeps, each with its expected kind.
TEST_F(ControlInventoryTest, ControlsNoKeyCoversAreThereToo) {
  const std::map<std::string, K> unstored = {
      {"fmisc", K::CheckBox},    {"flmisc", K::CheckBox},   {"swp", K::CheckBox},
      {"syncport", K::Edit},     {"shbegin", K::TimePicker}, {"shstop", K::TimePicker},
      {"inter", K::ComboBox},    {"artyp", K::RadioGroup},  {"aredit", K::Edit},
      {"after", K::ListBox},     {"where", K::ComboBox},    {"fullsearch", K::CheckBox},
      {"advs", K::CheckBox},     {"sresults", K::ListBox},  {"winini", K::CheckBox},
  };
  for (const auto& [name, kind] : unstored) {
    const ControlSpec* spec = find(name);
    ASSERT_NE(spec, nullptr) << name;
    EXPECT_EQ(spec->kind, kind) << name;
  }
  // The 161-row table has 163 controls counted for it, and the names are unique, so the total is
  // 163 + 15 = 178. That is 160 key names, 15 unstored controls and 3 more controls covered by
  // neither list.
  EXPECT_EQ(inventory.size(), 163u + unstored.size());
}

TEST_F(ControlInventoryTest, PagesAreThoseOfTheWindowInOrder) {
  // Starting at 0 makes the order check also reject a negative first page, in addition to the
  // explicit lower bound.
  int previous = 0;
  for (const ControlSpec& spec : inventory) {
    EXPECT_GE(spec.page, 0) << spec.name;
    EXPECT_LE(spec.page, 33) << spec.name;
    // Pages may repeat but never go back, so the inventory is ordered by page and not in the key
    // table's order. For example, locbase is on page 2 and avpath on page 20, although avpath
    // comes right after locbase in the table.
    EXPECT_GE(spec.page, previous) << spec.name << " breaks the page order";
    previous = spec.page;
  }
  EXPECT_EQ(get("locbase").page, 2);
  EXPECT_EQ(get("avpath").page, 20);
  EXPECT_EQ(get("_uselochttp").page, 18);
  EXPECT_EQ(get("offtime").page, 25);
}

// Covers every check box, the unstored ones too. Only these four start ticked, and all others must
// start unchecked.
TEST_F(ControlInventoryTest, OnlyTheFourBoxesStartChecked) {
  const std::set<std::string> checked = {"fullsearch", "shints", "servsoftdef", "firstz"};
  for (const ControlSpec& spec : inventory) {
    if (spec.kind == K::CheckBox) {
      // A box in the set must start checked and any other must start unchecked, so one comparison
      // catches both errors.
      EXPECT_EQ(spec.initial.checked, checked.contains(spec.name)) << spec.name;
    }
  }
}

// An index of -1 means no choice is selected. Five groups start on their first choice and every
// other group starts empty, yet each group must still offer at least one choice.
TEST_F(ControlInventoryTest, RadioGroupsStartAtTheirFirstChoiceOrNone) {
  const std::set<std::string> first = {"agshow", "runtype", "socksproxy", "prot", "artyp"};
  for (const ControlSpec& spec : inventory) {
    if (spec.kind != K::RadioGroup) continue;
    EXPECT_EQ(spec.initial.itemIndex, first.contains(spec.name) ? 0 : -1) << spec.name;
    EXPECT_FALSE(spec.initial.items.empty()) << spec.name << " has no choices";
  }
  // tray has six choices but starts with none selected.
  EXPECT_EQ(get("tray").initial.itemIndex, -1);
  EXPECT_EQ(get("tray").initial.items.size(), 6u);
  EXPECT_EQ(get("webgo").initial.items,
            (std::vector<std::string>{"Показать окно", "Обновлять из сети", "Обновлять из Интернет"}));
}

TEST_F(ControlInventoryTest, LevelListsOfferTheFiveLevels) {
  // The expected list is copied from LogLevelNames, so both combo boxes must offer exactly those
  // names in the same order.
  const std::vector<std::string> levels(LogLevelNames.begin(), LogLevelNames.end());
  EXPECT_EQ(get("loglevel").initial.items, levels);
  // The two lists start on different levels: the on-screen level at index 2 and the file level at
  // index 0.
  EXPECT_EQ(get("loglevel").initial.itemIndex, 2);
  EXPECT_EQ(get("filelevel").initial.items, levels);
  EXPECT_EQ(get("filelevel").initial.itemIndex, 0);
}

// Every Edit not named here must start empty. Names in the map that the inventory lacks go
// unchecked, because the loop runs over the inventory.
TEST_F(ControlInventoryTest, OnlyTheNamedEditsStartWithText) {
  const std::map<std::string, std::string> texts = {
      {"copybuf", "64"},
      {"httpparallel", "4"},
      {"httpretries", "3"},
      {"pport", "80"},
      {"_lochttpport", "16555"},
      {"maxcon", "0"},
      {"syncport", "123"},
      {"intpage", defaults::VendorUpdatePage},
      {"intshab", defaults::VendorBasesPrefix},
      {"intkav", "\""},
  };
  for (const ControlSpec& spec : inventory) {
    if (spec.kind != K::Edit) continue;
    const auto it = texts.find(spec.name);
    EXPECT_EQ(spec.initial.text, it == texts.end() ? "" : it->second) << spec.name;
  }
  EXPECT_EQ(get("rempwd").initial.text, ""); // the user name comes with the settings
}

// Only keys that keep a list are checked here. Among them advext, dir and always start from the
// defaults, and every other list starts empty.
TEST_F(ControlInventoryTest, KeyListsStartEmptyExceptTheDefaultOnes) {
  const std::map<std::string, std::vector<std::string>> filled = {
      {"advext", defaults::moduleExtensions()},
      {"dir", {defaults::UpdateAddress}},
      {"always", defaults::alwaysUpdated()},
  };
  // Pins the default extensions themselves, so a change to moduleExtensions() is noticed even
  // though the loop compares against it.
  EXPECT_EQ(get("advext").initial.items,
            (std::vector<std::string>{".exe", ".vxd", ".vdb", ".sys", ".dll"}));
  EXPECT_EQ(get("always").initial.items.size(), 8u);
  for (const std::string& name : keyControlsHolding(Holds::Items)) {
    const auto it = filled.find(name);
    EXPECT_EQ(get(name).initial.items, it == filled.end() ? std::vector<std::string>{} : it->second)
        << name;
  }
  // times keeps only its text in the file, so it is missing from the Items set. Its list is
  // checked here on its own, against the default time servers.
  EXPECT_EQ(get("times").initial.items, defaults::timeServers());
}

// Choices that are built in rather than stored: the eight FTP proxy types, the intervals of inter,
// and the minutes of after.
TEST_F(ControlInventoryTest, FixedChoicesAreOffered) {
  EXPECT_EQ(get("ftpproxytype").initial.items.size(), 8u);
  EXPECT_EQ(get("ftpproxytype").initial.items[5], "UserSite");
  EXPECT_EQ(get("inter").initial.items.front(), "1 час");
  EXPECT_EQ(get("inter").initial.itemIndex, 0);
  // Only the count (144) and the two ends ("5" and "720") are pinned, not the values in between.
  const auto& minutes = get("after").initial.items;
  ASSERT_EQ(minutes.size(), 144u);
  EXPECT_EQ(minutes.front(), "5");
  EXPECT_EQ(minutes.back(), "720");
  EXPECT_EQ(get("after").initial.itemIndex, -1);
}

// offtime, which a key stores, and the two unstored pickers all start at a fixed time. shstop is
// the only one whose first field is 23.
TEST_F(ControlInventoryTest, TimePickersStartAtTheirTimes) {
  EXPECT_EQ(get("shbegin").initial.time, (TimeOfDay{0, 0, 0}));
  EXPECT_EQ(get("shstop").initial.time, (TimeOfDay{23, 0, 0}));
  EXPECT_EQ(get("offtime").initial.time, (TimeOfDay{0, 0, 0}));
}

// The log filter boxes carry the number of their log kind in parentheses in the caption. fmisc, an
// unstored filter box, is on page 30.
TEST_F(ControlInventoryTest, FilterBoxesCarryTheirKindCaptions) {
  EXPECT_EQ(get("fnoerr").caption, "Без ошибки (0)");
  EXPECT_EQ(get("flerr").caption, "Ошибка (255)");
  EXPECT_EQ(get("fmisc").page, 30);
}

} // namespace
} // namespace vex
