#include "gui/enabling_rules.h"

#include "settings/settings.h"

#include <algorithm>
#include <utility>

namespace vex {
namespace {

using Condition = std::function<bool(const Settings&)>;

EnablingRule rule(std::vector<std::string> controls, Condition enabled) {
  return {std::move(controls), std::move(enabled)};
}

// The most common case: the controls follow one box.
EnablingRule whileChecked(std::string box, std::vector<std::string> controls) {
  return rule(std::move(controls),
              [box = std::move(box)](const Settings& s) { return s.checked(box); });
}

bool moduleMode(const Settings& s) { return s.checked("xx") && !s.checked("forcezip"); }

// The Windows self-extractor module applies only to a self-extracting archive that is not
// DOS-compatible; in every other case the DOS module edit stands in its place.
bool windowsModule(const Settings& s) {
  return s.checked("dozip") && s.checked("zsfx") && !s.checked("dosm");
}

// In window order. Where several handlers set one control the rules simply add up (all must
// agree), which is what each handler's own condition says once every box is settled.
std::vector<EnablingRule> makeEnablingRules() {
  return {
      // zapnet, zapinet (one handler for both)
      rule({"newbases", "UseHideDet", "getrec"},
           [](const Settings& s) { return s.checked("zapnet") || s.checked("zapinet"); }),

      whileChecked("advnet", {"netext", "netextadd", "netextdel"}),

      // dozip, dosm, zsfx. zsfx also needs the program's "data" folder; no setting tells
      // that, so the window has to add the condition.
      whileChecked("dozip",
                   {"zipfile", "zipmasks", "dosm", "zsfx", "Button7", "Button9", "Button12"}),
      rule({"Button11"}, [](const Settings& s) { return s.checked("dozip") && s.checked("zsfx"); }),
      rule({"winsfx"}, windowsModule),
      rule({"dossfx"},
           [](const Settings& s) {
             return s.checked("dozip") && s.checked("zsfx") && s.checked("dosm");
           }),

      whileChecked("useftp", {"ftppassive", "ftphost", "ftplogin", "ftppassword", "ftpproxytype",
                              "ftpproxylogin", "ftpproxypass", "ftpproxyport"}),

      // multii, multin (one handler for both)
      rule({"mdirs", "madd", "mdel", "mtest", "chkpath", "multiext", "Button40", "Button41"},
           [](const Settings& s) { return s.checked("multii") || s.checked("multin"); }),

      // useupdcrc; allcheck needs it, xx and forcezip all clear, not just the last one clicked
      rule({"allcheck"}, [](const Settings& s) { return !s.checked("useupdcrc"); }),
      whileChecked("nasty", {"deln"}),
      whileChecked("risky", {"delr"}),
      whileChecked("hauth", {"hlogin", "hpass"}),

      // xx; forcezip reruns these and also locks useupdcrc, which thus needs both boxes clear
      rule({"useupdcrc"}, [](const Settings& s) { return !s.checked("xx"); }),
      rule({"autome", "xxall"}, moduleMode),
      rule({"allcheck"},
           [](const Settings& s) { return !s.checked("xx") && !s.checked("forcezip"); }),
      rule({"advext", "blacklist", "Button22", "Button23", "Button24", "Button25"},
           [](const Settings& s) { return moduleMode(s) && !s.checked("xxall"); }),
      // xxall: never wider than the xx rule, which also locks the list in page-parsing mode
      rule({"advext", "Button22", "Button23"},
           [](const Settings& s) { return s.checked("xx") && !s.checked("xxall"); }),

      // over; forcezip locks over, and _ver with it, even though its handler leaves _ver alone
      rule({"_ver"}, [](const Settings& s) { return s.checked("over") && !s.checked("forcezip"); }),

      // forcezip: the page-parsing profile against the list update it replaces
      whileChecked("forcezip",
                   {"intprof", "Button17", "Button43", "Button44", "intpage", "intshab", "intkav"}),
      rule({"xx", "dir", "imp", "exp", "Button10", "Button42", "over", "useupdcrc"},
           [](const Settings& s) { return !s.checked("forcezip"); }),

      whileChecked("ia", {"bazz"}),
      whileChecked("xroll", {"Button26", "Button27"}),
      whileChecked("downa", {"other", "addo", "delo"}),
      whileChecked("pauth", {"plogin", "ppass"}),

      // synctime and indyntp share one table
      whileChecked("synctime", {"times", "syncport", "timeerr", "addts", "delts", "syncts",
                                "indyntp", "Button45", "Button46"}),
      rule({"prot", "safesync"}, [](const Settings& s) { return !s.checked("indyntp"); }),
      whileChecked("indyntp", {"stratum"}),
      rule({"testts"},
           [](const Settings& s) { return s.checked("synctime") && !s.checked("indyntp"); }),

      whileChecked("socksneedpass", {"socksuser", "sockspass"}),

      // _uselochttp; the server also ticks _http and keeps it ticked
      whileChecked("_uselochttp", {"swp", "servsoftdef", "rempwd", "Vexcmd", "amime", "loghttp",
                                   "_lochttpport", "testserv", "maxcon"}),
      rule({"ssoft"},
           [](const Settings& s) { return s.checked("_uselochttp") && !s.checked("servsoftdef"); }),
      rule({"mimebuild"},
           [](const Settings& s) { return s.checked("_uselochttp") && s.checked("amime"); }),
      rule({"_http"}, [](const Settings& s) { return !s.checked("_uselochttp"); }),
      // servsoftdef: with the server off the box is locked, so ssoft stays disabled too
      rule({"ssoft"}, [](const Settings& s) { return !s.checked("servsoftdef"); }),
      // amime: only while the box itself is enabled, that is while the server is on
      rule({"mimebuild"},
           [](const Settings& s) { return s.checked("amime") && s.checked("_uselochttp"); }),

      whileChecked("_http",
                   {"usecrc", "dirinit", "getdesc", "ifnet", "hidx", "Button38", "Button39",
                    "ignor", "addit", "deli", "ldirpath", "brld", "createhttpdir"}),

      whileChecked("altcopy", {"paracopy", "copybuf", "altchk"}),
      whileChecked("allowanecs", {"anecd"}),

      // artyp: only item 4 ("other") takes a parameter typed by the user
      rule({"aredit"}, [](const Settings& s) { return s.itemIndex("artyp") == 4; }),

      whileChecked("plan", {"inter", "shedlist", "shadd", "shdel", "shbegin", "shstop", "shcreate",
                            "runtype", "shedclr"}),
      whileChecked("timerauto", {"Button47", "offtime", "after"}),

      // allowvoice; its handler also applies the saytime and voicemsg rules that follow
      whileChecked("allowvoice", {"voicemsg", "vmods", "saytime"}),
      rule({"half", "pre", "post", "Button13"},
           [](const Settings& s) { return s.checked("allowvoice") && s.checked("saytime"); }),
      rule({"Button14"},
           [](const Settings& s) { return s.checked("allowvoice") && s.checked("voicemsg"); }),

      // arun and autoexit; wait needs both
      whileChecked("arun", {"ask", "browse", "run"}),
      whileChecked("autoexit", {"askex"}),
      rule({"wait"}, [](const Settings& s) { return s.checked("arun") && s.checked("autoexit"); }),

      whileChecked("_uselog", {"_maxlog", "_rewr", "logpath", "logp", "report"}),
  };
}

std::vector<VisibilityRule> makeVisibilityRules() {
  // Exactly one of the two self-extractor module edits is shown.
  return {
      {{"winsfx"}, windowsModule},
      {{"dossfx"}, [](const Settings& s) { return !windowsModule(s); }},
  };
}

bool names(const std::vector<std::string>& controls, std::string_view control) {
  return std::find(controls.begin(), controls.end(), control) != controls.end();
}

} // namespace

const std::vector<EnablingRule>& enablingRules() {
  static const std::vector<EnablingRule> rules = makeEnablingRules();
  return rules;
}

const std::vector<VisibilityRule>& visibilityRules() {
  static const std::vector<VisibilityRule> rules = makeVisibilityRules();
  return rules;
}

bool isEnabled(const Settings& settings, std::string_view control) {
  return std::all_of(enablingRules().begin(), enablingRules().end(), [&](const EnablingRule& r) {
    return !names(r.controls, control) || r.enabled(settings);
  });
}

bool isVisible(const Settings& settings, std::string_view control) {
  return std::all_of(
      visibilityRules().begin(), visibilityRules().end(),
      [&](const VisibilityRule& r) { return !names(r.controls, control) || r.visible(settings); });
}

} // namespace vex
