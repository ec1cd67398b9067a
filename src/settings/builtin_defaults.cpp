/*
 * Built-in lists that the settings start from, returned as a fresh vector on each call so a caller
 * may change its own copy.
 */
#include "settings/builtin_defaults.h"

namespace vex::defaults {

std::vector<std::string> pageProfileNames() { return {"drweb.com", "drweb-mirror.net", "LocalHost"}; }

std::vector<std::string> alwaysUpdated() {
  // The last two repeat the fourth and fifth; the list has always been stored that way.
  return {"dwrtoday.vdb", "dwntoday.vdb", "drwtoday.vdb", "dwrtoday.txt",
          "dwntoday.txt", "drwtoday.txt", "dwrtoday.txt", "dwntoday.txt"};
}

// Each extension includes its leading dot.
std::vector<std::string> moduleExtensions() { return {".exe", ".vxd", ".vdb", ".sys", ".dll"}; }

std::vector<std::string> timeServers() {
  // defaults::TimeServer ("pool.ntp.org") is one of these entries, so the default choice also
  // appears in the box's list.
  return {"0.pool.ntp.org",       "1.pool.ntp.org",      "2.pool.ntp.org",
          "3.pool.ntp.org",       "asia.pool.ntp.org",   "europe.pool.ntp.org",
          "north-america.pool.ntp.org", "ntp.ripe.net", "ntp1.stratum1.ru",
          "ntp1.vniiftri.ru",     "ntp2.stratum1.ru",    "ntp2.vniiftri.ru",
          "ntp3.stratum1.ru",     "pool.ntp.org",        "ru.pool.ntp.org",
          "time.apple.com",       "time.cloudflare.com", "time.google.com",
          "time.nist.gov",        "time.windows.com",    "time-a.nist.gov",
          "time-b.nist.gov",      "ua.pool.ntp.org"};
}

} // namespace vex::defaults
