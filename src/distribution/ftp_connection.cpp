#include "distribution/ftp_connection.h"

#include "core/text.h"
#include "settings/ini_file.h"
#include "translit/cp1251.h"

#include <algorithm>

namespace vex {

namespace {

constexpr long DefaultFtpPort = 21;

// The items of `ftpproxytype`, by index.
constexpr std::string_view ProxyMethodNames[] = {"HTTP/FTP",    "NovellBorder", "Open",
                                                 "Site",        "Transparent",  "UserSite",
                                                 "UserPass",    "UserHostFirewallID"};
// The methods libcurl can take part in. "UserPass" is the user-at-site method: the list has
// always had the two "User…" items crossed over.
constexpr int HttpProxyMethod = 0;
constexpr int TransparentMethod = 4;
constexpr int UserAtSiteMethod = 6;

bool parsePort(std::string_view text, long& port) {
  if (!isAsciiDigits(text) || text.size() > 5) return false;
  port = std::stol(std::string(text));
  return port > 0 && port < 65536;
}

bool isHostText(std::string_view host) {
  return !host.empty() && !hasControlCharacter(host) &&
         host.find_first_of(" /\\?#@[]%") == std::string_view::npos;
}

bool isIpv6Text(std::string_view address) {
  return !address.empty() &&
         address.find_first_not_of("0123456789abcdefABCDEF:.") == std::string_view::npos;
}

// Only the scheme given is accepted; a folder path is kept only when wanted. Credentials
// written into the address are dropped: the login settings hold them, and the address is
// shown in error texts.
std::optional<ServerAddress> parseAddress(std::string_view text, std::string_view scheme) {
  text = trimBlanks(text);
  if (const auto separator = text.find("://"); separator != std::string_view::npos) {
    if (lowerCp1251Letters(text.substr(0, separator)) != scheme) return std::nullopt;
    text.remove_prefix(separator + 3);
  }
  const auto slash = text.find('/');
  std::string_view authority = text.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);

  ServerAddress address;
  std::optional<std::string_view> portText;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos || !isIpv6Text(authority.substr(1, close - 1)))
      return std::nullopt;
    address.host = std::string(authority.substr(0, close + 1));
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      portText = rest.substr(1);
    }
  } else if (std::count(authority.begin(), authority.end(), ':') > 1) {
    if (!isIpv6Text(authority)) return std::nullopt;
    address.host = "[" + std::string(authority) + "]";
  } else {
    const auto colon = authority.find(':');
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    if (!isHostText(authority.substr(0, colon))) return std::nullopt;
    address.host = std::string(authority.substr(0, colon));
  }
  if (portText && !parsePort(*portText, address.port)) return std::nullopt;

  while (!path.empty()) {
    const auto end = path.find('/');
    const std::string_view folder = path.substr(0, end);
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    if (folder.empty()) continue;
    if (hasControlCharacter(folder)) return std::nullopt;
    address.folders.emplace_back(folder);
  }
  return address;
}

// A port that is not a whole number counts as 21.
long proxyPort(const std::string& text) {
  long long value = 0;
  if (IniFile::parseWholeNumber(text, value) && value > 0 && value < 65536)
    return static_cast<long>(value);
  return DefaultFtpPort;
}

} // namespace

bool isAsciiDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isBareName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && !hasControlCharacter(name) &&
         name.find_first_of("/\\") == std::string_view::npos;
}

std::optional<ConnectionPlan> planConnection(const Settings& settings, std::string& why) {
  const std::string& hostText = settings.text("ftphost");
  if (trimBlanks(hostText).empty()) {
    why = "не указан адрес FTP-сервера";
    return std::nullopt;
  }
  const std::optional<ServerAddress> site = parseAddress(hostText, "ftp");
  if (!site) {
    why = "неверный адрес FTP-сервера";
    return std::nullopt;
  }
  ConnectionPlan plan;
  plan.target = *site;
  plan.user = settings.text("ftplogin");
  plan.password = settings.text("ftppassword");
  plan.passive = settings.checked("ftppassive");
  plan.server = site->authority();
  // A line break in a login would start a command of its own.
  if (hasControlCharacter(plan.user) || hasControlCharacter(plan.password)) {
    why = "имя пользователя или пароль FTP содержат управляющие символы";
    return std::nullopt;
  }

  const std::string& proxyText = settings.text("proxy");
  if (trimBlanks(proxyText).empty()) return plan;
  const int method = settings.itemIndex("ftpproxytype");
  const long port = proxyPort(settings.text("ftpproxyport"));
  if (method == TransparentMethod) return plan;
  if (method != HttpProxyMethod && method != UserAtSiteMethod) {
    const bool named = method >= 0 && method < static_cast<int>(std::size(ProxyMethodNames));
    why = "метод прокси-сервера " +
          (named ? std::string(ProxyMethodNames[method]) : "№" + std::to_string(method)) +
          " не поддерживается";
    return std::nullopt;
  }
  std::optional<ServerAddress> proxy =
      parseAddress(proxyText, method == HttpProxyMethod ? "http" : "ftp");
  if (!proxy) {
    why = "неверный адрес прокси-сервера";
    return std::nullopt;
  }
  if (proxy->port == 0) proxy->port = port;
  plan.server += " через прокси-сервер " + proxy->authority();
  if (method == HttpProxyMethod) {
    plan.httpProxy = proxy->host;
    plan.httpProxyPort = proxy->port;
    plan.proxyUser = settings.text("ftpproxylogin");
    plan.proxyPassword = settings.text("ftpproxypass");
    return plan;
  }
  // The proxy takes "user@site" and connects on to the site itself.
  plan.user = (plan.user.empty() ? std::string("anonymous") : plan.user) + "@" + site->authority();
  proxy->folders = site->folders;
  plan.target = *proxy;
  return plan;
}

// One control connection to the server, kept open from the login to the last file: the
// multi handle's connection cache holds it between the steps.

} // namespace vex
