#include "distribution/ftp_upload.h"

#include "distribution/ftp_connection.h"

#include "core/error_text.h"
#include "core/text.h"
#include "platform/native_path.h"
#include "translit/cp1251.h"
#include "update/curl_driver.h"
#include "update/curl_error_text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace vex {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long ConnectTimeoutSeconds = 30; // a server that does not answer
constexpr long StallTimeoutSeconds = 60;   // a transfer or a reply that stops moving
// The progress bar gets the running count ten times a second at most, besides the final one.
constexpr auto ProgressInterval = std::chrono::milliseconds(100);

const std::string StoppedText = "Соединение прервано пользователем";

class FtpSession {
public:
  FtpSession(const FtpUploadServices& services, const ConnectionPlan& plan)
      : m_services(services), m_plan(plan) {
    if (m_curl.ready()) configure();
  }

  // The server's reply to the greeting and the login; the client logs in on connecting.
  bool login(std::string& why) {
    if (!m_curl.ready()) {
      why = "не удалось создать FTP-клиент";
      return false;
    }
    prepare(folderUrl());
    curl_easy_setopt(m_curl.easy(), CURLOPT_NOBODY, 1L);
    return finish(perform(), why);
  }

  // The names in the server's folder, as the server spells them.
  bool listNames(std::vector<std::string>& names, std::string& why) {
    std::string listing;
    prepare(folderUrl());
    curl_easy_setopt(m_curl.easy(), CURLOPT_DIRLISTONLY, 1L);
    m_listing = &listing;
    const CURLcode result = perform();
    m_listing = nullptr;
    if (!finish(result, why)) return false;
    std::string_view rest = listing;
    while (!rest.empty()) {
      const auto end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      // Some servers answer with paths.
      if (const auto slash = line.rfind('/'); slash != std::string_view::npos)
        line.remove_prefix(slash + 1);
      if (!line.empty() && line != "." && line != "..") names.emplace_back(line);
    }
    return true;
  }

  bool remove(const std::string& serverName, std::string& why) {
    if (!isBareName(serverName)) {
      why = "недопустимое имя файла на сервере";
      return false;
    }
    // After the folder is entered, so a reconnection deletes in the same folder.
    const CurlList commands(curl_slist_append(nullptr, ("DELE " + serverName).c_str()));
    prepare(folderUrl());
    curl_easy_setopt(m_curl.easy(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl.easy(), CURLOPT_POSTQUOTE, commands.get());
    const CURLcode result = perform();
    curl_easy_setopt(m_curl.easy(), CURLOPT_POSTQUOTE, nullptr);
    return finish(result, why);
  }

  bool upload(const std::string& localPath, const std::string& name, std::string& why) {
    const FileHandle file(std::fopen(localPath.c_str(), "rb"));
    if (!file) {
      const int code = errno;
      why = "не удалось открыть файл '" + localPath + "': " + systemErrorText(code);
      return false;
    }
    std::error_code error;
    const fs::path native = platform::nativePath(localPath);
    const bool regular = fs::is_regular_file(native, error);
    const std::uintmax_t size = regular ? fs::file_size(native, error) : 0;
    if (!regular || error) {
      why = "'" + localPath + "' не является файлом" + (error ? ": " + errorCodeText(error) : "");
      return false;
    }

    prepare(folderUrl() + escaped(name));
    curl_easy_setopt(m_curl.easy(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl.easy(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    m_file = file.get();
    m_readErrno = 0;
    m_stopped = false;
    m_uploading = true;
    m_size = static_cast<std::int64_t>(size);
    m_shown = 0; // the bar starts at nothing sent
    m_shownAt = Clock::now();
    UiPort& ui = m_services.ui;
    ui.status(0, "");
    ui.progressBegin(m_size);
    const CURLcode result = perform();
    m_uploading = false;
    m_file = nullptr;
    if (result == CURLE_OK) showProgress(m_size, true);
    ui.progressEnd();

    if (m_stopped) {
      why = StoppedText;
      return false;
    }
    if (m_readErrno != 0) {
      why = "ошибка чтения файла '" + localPath + "': " + systemErrorText(m_readErrno);
      return false;
    }
    return finish(result, why);
  }

  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

private:
  // Any text that may have come from the server or libcurl, before it is logged: a server
  // that echoes what it was sent must not put a password into the log.
  std::string withoutSecrets(std::string text) const {
    for (const std::string* secret : {&m_plan.password, &m_plan.proxyPassword}) {
      if (secret->empty()) continue;
      for (auto at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + 3))
        text.replace(at, secret->size(), "***");
    }
    return text;
  }

  void configure() {
    CURL* easy = m_curl.easy();
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Server replies come only through the debug channel; requests (PASS among them) are
    // never looked at.
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, StallTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, StallTimeoutSeconds);
    if (!m_plan.user.empty()) {
      curl_easy_setopt(easy, CURLOPT_USERNAME, m_plan.user.c_str());
      curl_easy_setopt(easy, CURLOPT_PASSWORD, m_plan.password.c_str());
    }
    // "-": the data connection listens on the address the control connection uses.
    curl_easy_setopt(easy, CURLOPT_FTPPORT, m_plan.passive ? nullptr : "-");
    // The settings are the whole truth: no proxy means none, whatever the environment says.
    m_proxyUrl = m_plan.httpProxy.empty() ? std::string() : "http://" + m_plan.httpProxy;
    curl_easy_setopt(easy, CURLOPT_PROXY, m_proxyUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    if (!m_proxyUrl.empty()) {
      curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
      curl_easy_setopt(easy, CURLOPT_PROXYPORT, m_plan.httpProxyPort);
      curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
      curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
      if (!m_plan.proxyUser.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, m_plan.proxyUser.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, m_plan.proxyPassword.c_str());
      }
    }
  }

  std::string escaped(const std::string& text) const {
    char* encoded = curl_easy_escape(m_curl.easy(), text.c_str(), static_cast<int>(text.size()));
    if (!encoded) throw std::bad_alloc();
    std::string result(encoded);
    curl_free(encoded);
    return result;
  }

  // The server's folder the files go to, with a trailing "/".
  std::string folderUrl() const {
    std::string url = "ftp://" + m_plan.target.authority() + "/";
    for (const std::string& folder : m_plan.target.folders) url += escaped(folder) + "/";
    return url;
  }

  // Every step sets what it needs; what an earlier step set goes back to the default.
  void prepare(const std::string& url) {
    CURL* easy = m_curl.easy();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(easy, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    m_multiError.clear();
    m_failedReply.clear();
    m_continuedCode = 0;
  }

  CURLcode perform() { return m_curl.perform(m_multiError); }

  // The error text names the server and, when there is one, repeats its refusal. libcurl's
  // English account of the failure adds nothing to these: it is not used.
  bool finish(CURLcode result, std::string& why) const {
    if (result == CURLE_OK) return true;
    // A failure of the driving itself has words of its own.
    why = (m_multiError.empty() ? curlFailureText(m_curl.easy(), result) : m_multiError) + " (FTP-сервер " + m_plan.server;
    if (!m_failedReply.empty()) why += ", ответ: " + m_failedReply;
    why += ")";
    why = withoutSecrets(std::move(why));
    return false;
  }

  static int onDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
    if (type == CURLINFO_HEADER_IN)
      static_cast<FtpSession*>(self)->serverLines(std::string_view(data, size));
    return 0;
  }

  void serverLines(std::string_view text) {
    while (!text.empty()) {
      const auto end = text.find('\n');
      serverLine(trimBlanks(text.substr(0, end)));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
  }

  // Replies are "NNN text", or several lines from "NNN-text" to "NNN text". The greeting
  // (220) and the answer to the login (230) are logged; the last refusal is kept for the
  // error text. A proxy's HTTP headers are neither.
  void serverLine(std::string_view line) {
    int code = m_continuedCode;
    std::string_view text = line;
    if (line.size() >= 3 && isAsciiDigits(line.substr(0, 3)) &&
        (line.size() == 3 || line[3] == ' ' || line[3] == '-')) {
      code = std::stoi(std::string(line.substr(0, 3)));
      text = line.size() > 4 ? trimBlanks(line.substr(4)) : std::string_view();
      m_continuedCode = line.size() > 3 && line[3] == '-' ? code : 0;
    }
    if (code == 0) return;
    if ((code == 220 || code == 230) && !text.empty())
      m_services.log.WriteLog("FTP: " + withoutSecrets(std::string(text)), kind::FtpNoError, 2);
    if (code >= 400) m_failedReply = withoutSecrets(std::string(line));
  }

  static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self) {
    auto* session = static_cast<FtpSession*>(self);
    if (session->m_listing) session->m_listing->append(data, size * count);
    return size * count;
  }

  static std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* self) {
    auto* session = static_cast<FtpSession*>(self);
    if (!session->m_file) return 0;
    const std::size_t read = std::fread(buffer, 1, size * count, session->m_file);
    if (read == 0 && std::ferror(session->m_file)) {
      session->m_readErrno = errno != 0 ? errno : EIO;
      return CURL_READFUNC_ABORT;
    }
    return read;
  }

  // Only an upload is stopped by the Stop button; the short commands around it finish.
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* session = static_cast<FtpSession*>(self);
    if (!session->m_uploading) return 0;
    if (session->m_services.state.stopRequested) {
      session->m_stopped = true;
      return 1;
    }
    session->showProgress(static_cast<std::int64_t>(sent), false);
    return 0;
  }

  void showProgress(std::int64_t sent, bool final) {
    const auto now = Clock::now();
    if (sent == m_shown || (!final && now - m_shownAt < ProgressInterval)) return;
    m_shown = sent;
    m_shownAt = now;
    m_services.ui.progress(sent);
  }

  const FtpUploadServices& m_services;
  const ConnectionPlan& m_plan;
  // Closing it at the end of the run says QUIT on the connection it keeps.
  CurlDriver m_curl;
  std::string m_proxyUrl;
  std::string m_multiError; // the driving's own failure, when it failed
  std::string m_failedReply;
  int m_continuedCode = 0;
  std::string* m_listing = nullptr;
  std::FILE* m_file = nullptr;
  int m_readErrno = 0;
  bool m_uploading = false;
  bool m_stopped = false;
  std::int64_t m_size = 0;
  std::int64_t m_shown = -1;
  Clock::time_point m_shownAt;
};

// The server's spelling of the name, when its list has the name in any letter case. Names
// the server sends in Windows-1251 compare too.
std::optional<std::string> findOnServer(const std::vector<std::string>& serverNames,
                                        const std::string& name) {
  const std::string wanted = lowerCp1251Letters(name);
  for (const std::string& serverName : serverNames)
    if (lowerCp1251Letters(decodeText(serverName)) == wanted) return serverName;
  return std::nullopt;
}

} // namespace

bool FtpUpload(const FtpUploadServices& services, const Settings& settings,
               const std::string& downloadFolder, const std::vector<std::string>& names) {
  EventLog& log = services.log;
  const auto note = [&log](const std::string& text) { log.WriteLog(text, kind::FtpNoError, 2); };
  const auto error = [&log](const std::string& text) { log.WriteLog(text, kind::Error, 3); };
  const auto connectionError = [&error](const std::string& why) {
    error("Ошибка \"" + why + "\" при соединении к FTP-серверу.");
  };
  const auto uploadError = [&error](const std::string& why, const std::string& name) {
    error("Ошибка \"" + why + "\" при загрузке файла \"" + name + "\" на FTP-сервер.");
  };

  std::string why;
  const std::optional<ConnectionPlan> plan = planConnection(settings, why);
  if (!plan) {
    connectionError(why);
    return false;
  }
  FtpSession session(services, *plan);
  if (!session.login(why)) {
    connectionError(why);
    return false;
  }
  // A server that refuses to list an empty folder still takes uploads; files of the same
  // name are then simply overwritten.
  std::vector<std::string> serverNames;
  if (!session.listNames(serverNames, why))
    note("FTP: список файлов сервера не получен: " + why);

  bool uploaded = true;
  for (const std::string& name : names) {
    if (!isBareName(name)) {
      uploadError("недопустимое имя файла", name);
      uploaded = false;
      break;
    }
    if (const std::optional<std::string> serverName = findOnServer(serverNames, name)) {
      note("Удаление файла \"" + name + "\" с FTP-сервера.");
      if (session.remove(*serverName, why)) {
        note("Файл \"" + name + "\" успешно удален с FTP-сервера.");
      } else {
        error("Ошибка \"" + why + "\" при удалении файла \"" + name + "\" c FTP-сервера.");
        uploaded = false;
      }
    }
    note("Загрузка файла \"" + name + "\" на удаленный FTP-сервер.");
    if (services.state.stopRequested) {
      error("Загрузка на FTP отменена");
      uploaded = false;
      break;
    }
    if (!session.upload(downloadFolder + name, name, why)) {
      uploadError(why, name);
      uploaded = false;
    }
    // A failed deletion still lets its file go up, but ends the run after it.
    if (!uploaded) break;
    note("Файл \"" + name + "\" успешно загружен на FTP-сервер.");
  }
  return uploaded;
}

} // namespace vex
