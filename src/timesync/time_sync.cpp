/*
 * Turns the settings into a TimeQuery, asks the chosen time client for the time and, unless only
 * testing, sets the computer's clock, logging each step and the outcome. SyncSystemTime picks the
 * alternative client when "indyntp" is ticked; otherwise it uses the built-in client with SNTP or
 * NTP from the "prot" item. A running time service of the system is left to keep the clock unless
 * "timeforce" is ticked. receivedTimeLine and timeServiceLine build the log lines written after a
 * successful answer.
 */
#include "timesync/time_sync.h"

#include "core/calendar_time.h"
#include "core/secret_mask.h"

#include "core/russian_calendar.h"
#include "files/path_text.h"
#include "update/system_checks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vex {

namespace {

constexpr const char* FailureStatus = "Ошибка при синхронизации времени.";

// Accepts only text that is a whole int to its last character: "123" gives 123, while "", "12a" or
// a number past int range give fallback. A leading minus is parsed, so "-5" gives -5.
int portOr(const std::string& text, int fallback) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// Items 1 and 2 of the "socksproxy" choice pick SOCKS 4 and 4a; any other index, 0 included, picks
// SOCKS 5.
SocksProxy::Version proxyVersion(int item) {
  switch (item) {
  case 1: return SocksProxy::Version::Socks4;
  case 2: return SocksProxy::Version::Socks4a;
  default: return SocksProxy::Version::Socks5;
  }
}

} // namespace

TimeQuery timeQueryFromSettings(const Settings& settings) {
  TimeQuery query;
  query.host = settings.text("times");
  query.port = portOr(settings.text("syncport"), 123);
  if (!settings.text("proxy").empty()) {
    SocksProxy proxy;
    proxy.version = proxyVersion(settings.itemIndex("socksproxy"));
    proxy.host = settings.text("proxy");
    proxy.port = portOr(settings.text("socksport"), 1080);
    proxy.authenticate = settings.checked("socksneedpass");
    // User and password are read only when authentication is ticked, and stay empty otherwise.
    if (proxy.authenticate) {
      proxy.user = settings.text("socksuser");
      proxy.password = settings.text("sockspass");
    }
    query.proxy = proxy;
  }
  return query;
}

std::string receivedTimeLine(UnixTime time, bool localTime) {
  // floor rather than a cast keeps the milliseconds positive before 1970: -0.5 gives second -1 and
  // 500 ms, and 1000.25 gives second 1000 and 250 ms.
  const double whole = std::floor(time);
  const auto seconds = static_cast<std::time_t>(whole);
  const int milliseconds = static_cast<int>((time - whole) * 1000);
  const std::tm t = localTime ? localCalendar(seconds) : utcCalendar(seconds);
  // snprintf cuts the line at the buffer's size rather than writing past it.
  char text[160];
  std::snprintf(text, sizeof text, "Время, полученное с сервера: %s, %d %s %d, %02d:%02d:%02d:%d",
                RussianDayNames[t.tm_wday], t.tm_mday, RussianMonthsInDates[t.tm_mon],
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, milliseconds);
  return text;
}

std::string timeServiceLine(const Settings& settings, const std::string& service) {
  std::string box;
  // The caption of the "timeforce" control names the box in the message. With several such
  // controls the last one wins; with none the caption is empty.
  for (const ControlSpec& spec : settings.controls())
    if (spec.name == "timeforce") box = spec.caption;
  const std::string keeps = "Часы компьютера ведет служба времени системы: " + service + ". ";
  if (settings.checked("timeforce")) return keeps + "Программа все равно ставит их сама: отмечено «" + box + "».";
  return keeps + "Программа их не меняет; чтобы она ставила их все равно, отметьте «" + box +
         "» на странице «Синхронизация времени».";
}

TimeSyncResult SyncSystemTime(const TimeSyncServices& services, const Settings& settings, bool testOnly,
                              bool safe) {
  // busy lives until the function returns, so it covers every exit path.
  BusyFlag busy(services.state);
  EventLog& log = services.log;
  const auto showFailure = [&] { services.ui.status(1, services.translit.Translit(FailureStatus)); };
  // Without a network the attempt stops before any query is built.
  if (!NetworkAvailable(settings.checked("nonet"))) {
    log.WriteLog("Не обнаружено подключение к сети!", kind::Error, 3);
    showFailure();
    return TimeSyncResult::Failed;
  }
  log.WriteLog("Подготовка к синхронизации времени.", kind::NoError, 0);
  const TimeQuery query = timeQueryFromSettings(settings);
  const bool alternative = settings.checked("indyntp");
  TimeAnswer answer;
  if (alternative) {
    // The callback prefixes each step the alternative client reports before it goes to the log.
    const auto status = [&log](const std::string& text) {
      log.WriteLog("IndySNTP: " + text, kind::NoError, 0);
    };
    if (query.proxy)
      log.WriteLog("IndySocksInfo: " + versionName(query.proxy->version) + ", " + maskedAddress(query.proxy->host) +
                       ":" + std::to_string(query.proxy->port),
                   kind::NoError, 0);
    log.WriteLog("IndySNTP: Соединяемся...", kind::NoError, 0);
    answer = askTimeServerAlternative(query, settings.checked("stratum"), services.clock, status);
    log.WriteLog("IndySNTP: Разъединяемся...", kind::NoError, 0);
  } else if (const int item = settings.itemIndex("prot"); item == 0 || item == 1) {
    answer = askTimeServer(query, item == 0 ? TimeProtocol::Sntp : TimeProtocol::Ntp, safe,
                           services.clock);
  } else {
    answer.error = "протокол обмена не выбран (пункт " + std::to_string(item) + ")";
  }
  // Only a successful answer in a real run without "timeforce" asks the clock for a running time
  // service. A non-empty name ends the run here, with the time logged but not set.
  if (answer.ok && !testOnly && !settings.checked("timeforce"))
    if (const std::string service = services.clock.timeService(); !service.empty()) {
      log.WriteLog(timeServiceLine(settings, service), kind::Event, 2);
      // The alternative client's time is logged in local time, the built-in client's in UTC.
      log.WriteLog(receivedTimeLine(answer.serverTime, alternative), kind::NoError, 1);
      return TimeSyncResult::LeftToTimeService;
    }
  // setUtc writes its reason into answer.error when it fails, so the failure path below logs that
  // reason.
  if (answer.ok && !testOnly && !services.clock.setUtc(answer.serverTime, services.mayAskUser, answer.error))
    answer.ok = false;

  if (answer.ok) {
    // In a test run, success returns Done without logging anything.
    if (!testOnly) {
      log.WriteLog("Успешно синхронизировано время с сервера " + query.host + ".", kind::Event, 2);
      log.WriteLog(receivedTimeLine(answer.serverTime, alternative), kind::NoError, 1);
    }
    return TimeSyncResult::Done;
  }
  // Every failure, whether from the client, the protocol choice or setting the clock, is logged as
  // two lines, the second with the description flattened to one line, and is shown in status panel
  // 1.
  log.WriteLog("Ошибка синхронизации времени с сервера " + query.host + ".", kind::Error, 3);
  log.WriteLog("Описание ошибки: " + OneLine(answer.error) + ".", kind::Error, 3);
  showFailure();
  return TimeSyncResult::Failed;
}

} // namespace vex
