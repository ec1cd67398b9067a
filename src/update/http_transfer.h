#pragma once

#include "core/app_state.h"
#include "files/crc32.h"
#include "log/event_log.h"
#include "update/curl_driver.h"
#include "update/http_client.h"
#include "update/transfer_progress.h"

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vex {

// The error of a transfer the stop flag broke off, or kept from starting.
HttpError stoppedByUser();

// The request headers every GET of these settings sends.
CurlList httpRequestHeaders(const HttpSettings& settings);
// Puts the settings on an easy handle that was just reset; headers must outlive the transfer.
void applyHttpSettings(CURL* easy, const HttpSettings& settings, curl_slist* headers);

// Where an earlier attempt at the same file broke off: its bytes stay in the file (opened for
// appending), and the request asks for the rest. Offset 0: the whole file.
struct ResumePoint {
  std::int64_t offset = 0;
  std::uint32_t crcState = Crc32Start;
};

// One GET into an open file: the callbacks of libcurl, the exchange as the log shows it, and
// what a failure means. The stop flag breaks it off at the next callback. A server that
// answers a request for the rest with the whole file has the file started over.
class HttpTransfer {
public:
  HttpTransfer(const FileRequest& request, FileHandle file, EventLog& log, const AppState& state,
               TransferProgress& progress, const HttpSettings& settings, ResumePoint resume = {});
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Points the handle's callbacks at this transfer.
  void attach(CURL* easy);
  // After libcurl has ended the transfer: closes the file and logs the exchange. Raises
  // HttpError when it failed; returns the bytes written.
  std::int64_t finish(CURL* easy, CURLcode result);
  // A transfer broken off before its end: its file is closed and removed.
  void discard();
  const HttpExchange& exchange() const { return m_exchange; }
  // CRC-32 of the bytes written so far.
  std::uint32_t crc() const { return ~m_crc; }
  // Where a later attempt may go on from, once the file is closed: nothing when the server
  // does not send parts of files ("Accept-Ranges: bytes") or nothing usable arrived; an
  // attempt that got no body keeps the point it started from.
  std::optional<ResumePoint> resumePoint() const;
  // Takes what this attempt added to the progress back out, before the file is tried again.
  void withdrawProgress() { m_progress.withdraw(m_attemptExpected, m_attemptReceived); }

private:
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self);
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  static int onDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* self);

  bool succeeded() const;
  void clientStatus(std::string_view text);
  void requestHead(std::string_view head);
  void responseLine(std::string_view line);
  void beginBody();
  void startOver();
  void logRedirect(CURL* easy) const;
  std::size_t body(const char* data, std::size_t size);
  HttpError writeFailure(int code) const;
  HttpError failure(CURL* easy, CURLcode result) const;

  const FileRequest& m_requested;
  // Outlives the file that writes through it.
  std::unique_ptr<char[]> m_writeBuffer;
  FileHandle m_file;
  EventLog& m_log;
  const AppState& m_state;
  TransferProgress& m_progress;
  const HttpSettings& m_settings; // outlives the transfer, as the batch does
  HttpExchange m_request;
  HttpExchange m_exchange;
  char m_errorText[CURL_ERROR_SIZE] = {};
  bool m_tooLarge = false;
  int m_writeErrno = 0;
  bool m_bodyBegun = false;
  ResumePoint m_resume;
  bool m_wrongPart = false; // a part that does not begin where the file broke off
  std::int64_t m_expected = 0;
  std::int64_t m_received = 0;
  std::int64_t m_attemptExpected = 0;
  std::int64_t m_attemptReceived = 0;
  std::uint32_t m_crc = Crc32Start;
};

} // namespace vex
