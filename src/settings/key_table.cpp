/*
 * Builds, once, the table of keys in section "main" and how each maps onto a control: its value
 * type, the part of the control it holds, and a default computed from the LoadContext and the
 * controls already set. Small builders such as boolKey, textKey and listKey fill a KeySpec, and
 * with and then attach a ReadDecision condition and an after-read effect to a copy. Some defaults
 * and conditions read controls or context flags that earlier entries set, such as proxyFromSystem
 * set by the proxy effect and tested by the proxyport condition, so the list order is part of the
 * behaviour. keyTable builds the vector on its first call and returns that same vector afterwards.
 */
#include "settings/key_table.h"

#include "core/build_info.h"
#include "platform/paths.h"
#include "settings/builtin_defaults.h"
#include "settings/comma_text.h"
#include "settings/greeting_options.h"
#include "files/file_info.h"


namespace vex {
namespace {

using Default = std::function<std::string(const LoadContext&, const Settings&)>;
using Condition = std::function<ReadDecision(const LoadContext&, const Settings&)>;
using Effect = std::function<void(LoadContext&, Settings&)>;

// The value is moved into the closure once; each call ignores both arguments and returns a copy.
Default constant(std::string value) {
  return [value = std::move(value)](const LoadContext&, const Settings&) { return value; };
}

// Every builder goes through here; when and afterRead stay empty and the three flags false unless
// a caller sets them afterwards.
KeySpec makeKey(const char* key, const char* control, ValueType type, Field field, Default value) {
  KeySpec spec;
  spec.key = key;
  spec.control = control;
  spec.type = type;
  spec.field = field;
  spec.defaultText = std::move(value);
  return spec;
}

// Booleans are stored as "1" or "0".
KeySpec boolKey(const char* key, const char* control, bool on) {
  return makeKey(key, control, ValueType::Bool, Field::Checked, constant(on ? "1" : "0"));
}
// The position of the chosen item, stored as decimal text; e.g. index 2 gives "2".
KeySpec indexKey(const char* key, const char* control, int index) {
  return makeKey(key, control, ValueType::Integer, Field::ItemIndex, constant(std::to_string(index)));
}
// The selected item by its text; "" is no choice.
KeySpec selectionKey(const char* key, const char* control) {
  return makeKey(key, control, ValueType::Text, Field::Selection, constant(""));
}
// A number kept as the text of an edit.
KeySpec numberKey(const char* key, const char* control, long number) {
  // E.g. 64 gives "64"; the type says integer while the control holds it as edit text.
  return makeKey(key, control, ValueType::Integer, Field::Text, constant(std::to_string(number)));
}
KeySpec textKey(const char* key, const char* control, Default value) {
  return makeKey(key, control, ValueType::Text, Field::Text, std::move(value));
}
KeySpec textKey(const char* key, const char* control, std::string value) {
  return textKey(key, control, constant(std::move(value)));
}
// Literal, string and computed defaults all end up as a closure in defaultText.
KeySpec textKey(const char* key, const char* control, const char* value) {
  return textKey(key, control, constant(value));
}
// The items are turned into comma text once, when the table is built.
KeySpec listKey(const char* key, const char* control, const std::vector<std::string>& items) {
  return makeKey(key, control, ValueType::List, Field::Items, constant(toCommaText(items)));
}
// The default time is the text as given, e.g. "00:00:00".
KeySpec timeKey(const char* key, const char* control, const char* time) {
  return makeKey(key, control, ValueType::Time, Field::Time, constant(time));
}

// Takes the spec by value and returns it, so with and then nest around any builder, as the
// translit entry does.
KeySpec with(KeySpec spec, Condition when) {
  spec.when = std::move(when);
  return spec;
}
// Replaces any earlier effect; a spec carries at most one.
KeySpec then(KeySpec spec, Effect effect) {
  spec.afterRead = std::move(effect);
  return spec;
}

// The greeting options need their data files among the program's data.
KeySpec greetingKey(const char* key, const char* control, bool on) {
  // control points at the literal each call passes, so the captured pointer stays valid as long as
  // the table does.
  return then(boolKey(key, control, on), [control](LoadContext& ctx, Settings& s) {
    // The option is unchecked whenever its data file is absent, overriding both the stored value
    // and the default.
    if (!entryExists(ctx.dataDir + std::string(greetingDataFile(control)))) s.setChecked(control, false);
  });
}

// Empty the proxy and take the system's one when there is one; the "*" is not kept.
void detectProxy(LoadContext& ctx, Settings& s) {
  // Only the literal "*" starts detection; any other value, the empty one included, is kept as
  // read.
  if (s.text("proxy") != "*") return;
  // Set first so that the proxyport condition further down the table returns Leave and the port
  // stored in the file cannot overwrite the one chosen here.
  ctx.proxyFromSystem = true;
  s.setText("proxy", "");
  s.setText("pport", "");
  // Without a system-proxy callback, or when it finds none, host and port both stay empty.
  if (!ctx.systemProxy) return;
  if (const auto proxy = ctx.systemProxy()) {
    s.setText("proxy", proxy->host);
    s.setText("pport", proxy->port);
  }
}

// The transliteration mode: a switch or the first-run answer wins over the stored choice,
// and "-russian" keeps both off.
void decideTranslit(LoadContext& ctx, Settings& s) {
  // forceRussian leaves both the control and translitMode untouched.
  if (ctx.forceRussian) return;
  // A requested mode checks the box, so saving keeps it; otherwise the stored choice becomes the
  // decision.
  if (ctx.translitMode)
    s.setChecked("transl", true);
  else
    ctx.translitMode = s.checked("transl");
}

std::vector<KeySpec> buildKeyTable() {
  // Returning Leave skips the stored value whenever a switch or forceRussian has already settled
  // the mode.
  const auto unlessForcedRussianOrSwitched = [](const LoadContext& ctx, const Settings&) {
    return ctx.forceRussian || ctx.translitMode ? ReadDecision::Leave : ReadDecision::Read;
  };
  // Order matters here: servsoftdef precedes serversoftware, localpath precedes avpath and
  // zipfilename, avpath precedes autoruncmdline, and proxy precedes proxyport, because each later
  // entry reads what the earlier one left.
  return {
      boolKey("offforce", "offforce", true),
      indexKey("offmode", "offmode", 0),
      timeKey("offtimertime", "offtime", "00:00:00"),
      boolKey("offtimer", "timerauto", false),
      textKey("intpage", "intpage", defaults::VendorUpdatePage),
      textKey("inttofind", "intshab", defaults::VendorBasesPrefix),
      textKey("intqchar", "intkav", "\""),
      boolKey("altdetecthd", "altdisk", false),
      greetingKey("canshowanecs_mod2", "allowanecs", true),
      greetingKey("holidays_mod1", "holiday", true),
      greetingKey("holidayssob_mod1", "holidaysob", true),
      greetingKey("holidaysbir_mod1", "holidaybir", false),
      greetingKey("holidaysim_mod1", "holidayim", false),
      boolKey("createcrc32forlocalhttp", "usecrc", true),
      boolKey("httpdirinit", "dirinit", true),
      boolKey("httpgetdesc", "getdesc", true),
      textKey("httpvexpwd", "rempwd",
              [](const LoadContext& ctx, const Settings&) { return ctx.userName; }),
      boolKey("httpvexcmd", "Vexcmd", false),
      boolKey("httpdirnet", "ifnet", false),
      then(with(boolKey("translit", "transl", false), unlessForcedRussianOrSwitched), decideTranslit),
      boolKey("debugconsole", "console", false),
      boolKey("basesiaauto", "bazz", true),
      boolKey("inetinteractive", "ia", false),
      boolKey("notraydialogs", "nodiag", false),
      boolKey("ruvarozev", "xroll", true),
      boolKey("automoveex", "autome", false),
      boolKey("inetspecialallfiles", "xxall", false),
      boolKey("inetspecial_mod1", "xx", true),
      boolKey("usesafesync", "safesync", true),
      boolKey("useindyntp", "indyntp", false),
      boolKey("usesntpstatum", "stratum", true),
      boolKey("forcesystime", "timeforce", false),
      boolKey("useconsolescaner", "consscan", false),
      numberKey("altcopybufsize", "copybuf", 64),
      boolKey("useintcopy", "altcopy", false),
      boolKey("paranoidcopy", "paracopy", false),
      boolKey("autorasdisconnect", "disconnect", false),
      boolKey("no-cache", "nocache", true),
      boolKey("forcezipupdate_mod3", "forcezip", true),
      boolKey("voicemsg", "voicemsg", true),
      boolKey("allowvoicemod", "allowvoice", false),
      selectionKey("voiceengine", "vmods"),
      boolKey("halfhoursaytime", "half", false),
      textKey("pretext", "pre", "Московское время "),
      textKey("postext", "post", ""),
      boolKey("saytime", "saytime", false),
      boolKey("dontusecrc32forupdate", "useupdcrc", false),
      boolKey("coolswindows", "coolw", true),
      boolKey("checkallfilesforupdate", "allcheck", true),
      boolKey("usehiddenrecdetect", "UseHideDet", true),
      listKey("netextlist", "netext", {".vdb", ".txt"}),
      listKey("advextlist", "advext", defaults::moduleExtensions()),
      listKey("exblacklist", "blacklist", {}),
      boolKey("usenetadv", "advnet", false),
      numberKey("ftpproxyport", "ftpproxyport", 21),
      indexKey("ftpproxytype", "ftpproxytype", 0),
      textKey("ftpproxylogin", "ftpproxylogin", ""),
      textKey("ftpproxypassword", "ftpproxypass", ""),
      boolKey("useftp", "useftp", false),
      boolKey("ftppassivemode", "ftppassive", false),
      textKey("ftphost", "ftphost", ""),
      textKey("ftplogin", "ftplogin", ""),
      textKey("ftppassword", "ftppassword", ""),
      boolKey("countnewbases_001", "newbases", true),
      indexKey("shedruntype", "runtype", 0),
      listKey("sheditems", "shedlist", {}),
      boolKey("useshed", "plan", false),
      boolKey("showhints", "shints", true),
      boolKey("serversoftwaredefault", "servsoftdef", true),
      with(textKey("serversoftware", "ssoft",
                   std::string("Vexbase by Tarn, build ") + build::BuildStamp),
           [](const LoadContext&, const Settings& s) {
             // With the default box checked the stored name is ignored and the build-stamped
             // default is put, so the name follows the running build.
             return s.checked("servsoftdef") ? ReadDecision::UseDefault : ReadDecision::Read;
           }),
      boolKey("allowmime", "amime", true),
      boolKey("canloghttp", "loghttp", false),
      [] {
        // The percent-enclosed placeholder is stored as written; nothing in this table expands it.
        KeySpec catalog = textKey("localhttpdirpath", "ldirpath", "%vexbasepath%http/");
        catalog.trailingDelimiter = true;
        return catalog;
      }(),
      boolKey("dontgetriskybases", "risky", false),
      boolKey("dontgetnastybases", "nasty", false),
      boolKey("agentrestoretofirsttab", "firstz", true),
      indexKey("raisewindowinagentmode", "agshow", 0),
      indexKey("traymode33", "tray", 1),
      boolKey("cheatgetvirrecfornetupdate", "zapnet", false),
      boolKey("cheatgetvirrecforinetupdate_001", "zapinet", true),
      boolKey("enablemulticopyforinet", "multii", false),
      boolKey("enablemulticopyfornet", "multin", false),
      textKey("logfilepath", "logpath",
              [](const LoadContext& ctx, const Settings&) { return ctx.settingsDir + "vexbase.log"; }),
      indexKey("webgo", "webgo", 0),
      indexKey("sockstype", "socksproxy", 0),
      textKey("socksport", "socksport", "1080"),
      boolKey("socksneedpassword", "socksneedpass", false),
      textKey("socksuser", "socksuser", ""),
      textKey("sockspassword", "sockspass", ""),
      boolKey("syncsystime", "synctime", false),
      textKey("timeserver", "times", defaults::TimeServer),
      indexKey("timeprotocol", "prot", 0),
      boolKey("timecritical", "timeerr", false),
      boolKey("safeautoupdate", "comp", false),
      boolKey("advancedwindowupdate_mod1", "updex", true),
      boolKey("downloadother", "downa", false),
      listKey("otherfiles", "other", {}),
      listKey("inetserverslist_mod4", "dir", {defaults::UpdateAddress}),
      listKey("localhttpignorelist", "ignor", {"drwebase.vdb"}),
      listKey("localhttpaddlist", "hidx", {".vdb", ".exe", ".dll", ".sys"}),
      listKey("multicopylist", "multiext", {".vdb", ".exe", ".dll", ".sys"}),
      listKey("alwaysupdate_mod1", "always", defaults::alwaysUpdated()),
      [] {
        KeySpec dirs = listKey("multicopydirs", "mdirs", {});
        // The list is saved with "#eol" as its last item, which loading drops again.
        dirs.endMarker = true;
        return dirs;
      }(),
      then(textKey("localpath", "locbase", ""),
           [](LoadContext& ctx, Settings& s) {
             // Only an empty value is filled, and only when a search callback was supplied; the
             // folder it returns may itself be empty.
             if (s.text("locbase").empty() && ctx.findAntivirusFolder)
               s.setText("locbase", ctx.findAntivirusFolder());
           }),
      textKey("avpath", "avpath",
              [](const LoadContext&, const Settings& s) { return s.text("locbase"); }),
      then(textKey("autoruncmdline", "run", ""),
           [](LoadContext&, Settings& s) {
             // Stripping the delimiter first lets the folder test and the join work the same
             // whether avpath ends in a delimiter or not.
             const std::string folder = platform::withoutTrailingDelimiter(s.text("avpath"));
             // An empty avpath, or one that names no existing folder, leaves run empty.
             if (s.text("run").empty() && !folder.empty() && isFolder(folder))
               s.setText("run", platform::withTrailingDelimiter(folder) + "drweb32w.exe");
           }),
      boolKey("autorun", "arun", false),
      boolKey("autorunask", "ask", true),
      boolKey("autorunexitask", "askex", false),
      boolKey("autoexit", "autoexit", false),
      boolKey("autorunwait", "wait", false),
      textKey("remotepath", "netbase", ""),
      textKey("servname", "servname", "vexbase"),
      textKey("http_update_url_mod3", "dir", defaults::UpdateAddress),
      then(textKey("proxy", "proxy", "*"), detectProxy),
      with(textKey("proxyport", "pport", "80"),
           [](const LoadContext& ctx, const Settings&) {
             // detectProxy above sets proxyFromSystem when the proxy key held "*"; the port it
             // chose then stays, and otherwise the stored port is read.
             return ctx.proxyFromSystem ? ReadDecision::Leave : ReadDecision::Read;
           }),
      textKey("proxyuser", "plogin", ""),
      textKey("proxypassword", "ppass", ""),
      boolKey("inetgettxt", "txt", false),
      boolKey("disablenetcheck32", "nonet", true),
      boolKey("proxyneedsverification", "pauth", false),
      boolKey("filternoerror", "fnoerr", false),
      boolKey("filterevent", "fevent", false),
      boolKey("filtererror", "ferr", false),
      boolKey("filternoerrorlocb", "fnoerrlocb", false),
      boolKey("filternoerrormcop", "fnoerrmult", false),
      boolKey("logfilternoerror", "flnoerr", false),
      boolKey("logfilterevent", "flevent", false),
      boolKey("logfiltererror", "flerr", false),
      boolKey("logfilternoerrorlocb", "flnoerrlocb", false),
      boolKey("logfilternoerrormcop", "flnoerrmult", false),
      boolKey("filternoerrorftp", "fnoerrftp", false),
      boolKey("logfilternoerrorftp", "flnoerrftp", false),
      boolKey("httpnewprotocol33", "newhttp", false),
      numberKey("httpparallel", "httpparallel", 4),
      numberKey("httpretries", "httpretries", 3),
      textKey("httpcafile", "httpcafile", ""),
      boolKey("httpneedsverifing", "hauth", false),
      textKey("httplogin", "hlogin", ""),
      textKey("httppassword", "hpass", ""),
      then(textKey("httpuseragent", "huser", ""),
           [](LoadContext& ctx, Settings& s) {
             // The system agent fills in only an empty value; an agent string the user set is
             // kept.
             if (s.text("huser").empty() && ctx.systemUserAgent)
               s.setText("huser", ctx.systemUserAgent());
           }),
      boolKey("usesyslog", "_uselog", true),
      boolKey("alwaysrewritelog", "_rewr", false),
      boolKey("keepinstalledfilescopies", "notdel", false),
      boolKey("erasetmp", "erasetmp", true),
      numberKey("maxlog", "_maxlog", 2097152),
      boolKey("overrideversion", "over", false),
      textKey("useversion33", "_ver",
              [](const LoadContext& ctx, const Settings&) {
                // With no detection callback the default is empty.
                return ctx.detectAntivirusVersion ? ctx.detectAntivirusVersion() : std::string();
              }),
      numberKey("localhttpport", "_lochttpport", 16555),
      numberKey("maxserverconnections", "maxcon", 0),
      indexKey("loglevel", "loglevel", 2),
      indexKey("logfilelevel33", "filelevel", 0),
      boolKey("uselocalhttpserver", "_uselochttp", false),
      boolKey("localhttpdir", "_http", false),
      boolKey("debugautoerrors", "err", true),
      boolKey("debugerrors", "errd", true),
      textKey("zipdossfxmod", "dossfx",
              [](const LoadContext& ctx, const Settings&) {
                // dataDir ends in a delimiter, so plain concatenation gives the path inside the
                // program's data folder.
                return ctx.dataDir + "data/zip_dos_junior.dsfx";
              }),
      textKey("zipsfxmod", "winsfx",
              [](const LoadContext& ctx, const Settings&) { return ctx.dataDir + "data/zip_gui32.dsfx"; }),
      boolKey("zipsfx", "zsfx", false),
      boolKey("zipdosmode", "dosm", false),
      boolKey("makezipcopy", "dozip", false),
      textKey("zipfilename", "zipfile",
              [](const LoadContext&, const Settings& s) {
                // Computed from locbase as it stands at this point of the table, that is after the
                // localpath entry and its effect.
                return platform::withTrailingDelimiter(s.text("locbase")) + "bases.zip";
              }),
      textKey("zipmasks", "zipmasks", "*.vdb;d*.txt"),
      [] {
        KeySpec profiles = listKey("avintellectualupdates", "intprof", defaults::pageProfileNames());
        profiles.readAfterLog = true;
        return profiles;
      }(),
  };
}

} // namespace

// A function-local static: built on the first call, with initialisation C++ runs only once even
// under concurrent calls; the returned reference stays valid for the rest of the program.
const std::vector<KeySpec>& keyTable() {
  static const std::vector<KeySpec> table = buildKeyTable();
  return table;
}

} // namespace vex
