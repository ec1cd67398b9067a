/*
 * Holds the static layout tables the page builder reads: the titled frame each control sits in,
 * and where each page button goes, beside a control or at the end of a frame. Both tables are
 * function-local statics built on first use. Order matters: groupOf() returns the first frame that
 * lists a control, and a beside-previous frame joins the nearest earlier frame of its page.
 */
#include "gui/page_layout.h"

#include "app/page_table.h"

#include <algorithm>
#include <map>

namespace vex {

const std::vector<PageGroup>& pageGroups() {
  // Each entry gives the page index, frame object name, title and controls; grpfilefilter is the
  // only entry that sets besidePrevious.
  static const std::vector<PageGroup> groups = {
      {1, "grpreccount", "Подсчет записей в базах антивируса", {"zapinet", "zapnet", "newbases", "UseHideDet"}},
      {18, "grpserver", "Параметры сервера (нужен перезапуск)", {"_lochttpport", "maxcon"}},
      {18, "grpparams", "Параметры (нужен перезапуск)", {"rempwd", "swp", "Vexcmd", "servsoftdef", "ssoft"}},
      {26, "grpclock", "Часы - кукушка", {"saytime", "half", "pre", "post"}},
      {26, "grpdialogs", "Диалоги и сообщения", {"voicemsg"}},
      {28, "grpafter", "После успешного обновления", {"arun", "run", "ask", "wait", "autoexit", "askex"}},
      {30,
       "grpwindowfilter",
       "Окно программы",
       {"loglevel", "fnoerr", "fevent", "fnoerrlocb", "fnoerrmult", "fnoerrftp", "fmisc", "ferr"}},
      {30,
       "grpfilefilter",
       "Файл отчета",
       {"filelevel", "flnoerr", "flevent", "flnoerrlocb", "flnoerrmult", "flnoerrftp", "flmisc", "flerr"},
       true},
      {page::AntivirusTest, "grpmonitor", "Проверка антивирусного монитора", {}},
      {page::AntivirusTest, "grpscanner", "Проверка антивирусного сканера", {}},
  };
  return groups;
}

const PageGroup* groupOf(const std::string& control) {
  const auto& groups = pageGroups();
  // A linear search over every frame's control list; a control found in none gives null and stays
  // on the page form.
  const auto found = std::find_if(groups.begin(), groups.end(), [&control](const PageGroup& group) {
    return std::find(group.controls.begin(), group.controls.end(), control) != group.controls.end();
  });
  return found == groups.end() ? nullptr : &*found;
}

namespace {

const std::map<std::string, const char*>& buttonPlaces() {
  // Keys are button object names; values are either a control name or a frame name, and
  // addButton() tells them apart by looking for a row first. Two buttons may share a place, as
  // madd and mdel do.
  static const std::map<std::string, const char*> places = {
      // Beside the control they work on.
      {"Button2", "locbase"},
      {"Button1", "netbase"},
      {"Button9", "zipfile"},
      {"avscanbrowse", "avpath"},
      {"brld", "ldirpath"},
      {"browse", "run"},
      {"logp", "logpath"},
      {"Button47", "after"},
      {"madd", "mdirs"},
      {"mdel", "mdirs"},
      {"altchk", "copybuf"},
      {"Button20", "allowanecs"},
      {"Button33", "holiday"},
      {"Button34", "holidaysob"},
      {"Button35", "holidaybir"},
      {"Button36", "holidayim"},
      // At the end of their frame.
      {"getrec", "grpreccount"},
      {"Button13", "grpclock"},
      {"Button14", "grpdialogs"},
      {"Button15", "grpmonitor"},
      {"Button32", "grpscanner"},
  };
  return places;
}

} // namespace

const char* buttonPlace(const std::string& button) {
  const auto found = buttonPlaces().find(button);
  return found == buttonPlaces().end() ? nullptr : found->second;
}

bool hasButtonBeside(const std::string& control) {
  // Scans every value, so a control counts as soon as any button names it.
  return std::any_of(buttonPlaces().begin(), buttonPlaces().end(),
                     [&control](const auto& place) { return control == place.second; });
}

std::string rowName(const std::string& control) { return control + "_row"; }

} // namespace vex
