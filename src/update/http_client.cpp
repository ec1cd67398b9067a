#include "update/http_client.h"

#include "core/error_text.h"
#include "update/curl_driver.h"
#include "update/curl_error_text.h"
#include "update/http_transfer.h"
#include "update/transfer_progress.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

namespace vex {
namespace {

// More transfers at once than this gain nothing from one mirror and only load it.
constexpr std::size_t MaxParallelTransfers = 16;

// The outcome of a file that failed before or without libcurl's word on it.
FileOutcome failedWith(const HttpError& error, HttpExchange exchange = {}) {
  FileOutcome outcome;
  outcome.error = std::make_exception_ptr(error);
  outcome.exchange = std::move(exchange);
  return outcome;
}

HttpError fileCreationError(const std::string& path) {
  const int code = errno;
  return HttpError(HttpError::Kind::Other, code, "Не удалось создать файл '" + path + "': " + systemErrorText(code));
}

} // namespace

struct HttpClient::Session {
  Session() {
    if (!driver.ready()) throw std::bad_alloc();
  }
  CurlDriver driver;
};

namespace {

// The transfers of one batch, each in a slot with an easy handle of its own; all slots share
// the multi handle and so its open connections.
class Batch {
public:
  Batch(CurlDriver& driver, const std::vector<FileRequest>& requests, std::size_t parallel, const HttpSettings& settings,
        EventLog& log, const AppState& state, TransferProgress& progress)
      : m_driver(driver), m_requests(requests), m_settings(settings), m_log(log), m_state(state),
        m_progress(progress), m_headers(httpRequestHeaders(settings)), m_slots(parallel),
        m_outcomes(requests.size()), m_failedAt(requests.size()) {}

  ~Batch() {
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
      if (m_slots[slot].transfer) breakOff(slot);
  }

  std::size_t run(const std::function<void(std::size_t)>& starting,
                  const std::function<void(std::size_t, const FileOutcome&)>& finished) {
    for (;;) {
      for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
        if (!m_slots[slot].transfer && mayStartNext()) start(slot, m_next++, starting);
      tellReady(finished);
      if (!anyRunning()) break;
      std::string multiError;
      if (!m_driver.step(multiError)) failRunning(multiError);
      collectDone();
    }
    return m_told;
  }

private:
  struct Slot {
    std::unique_ptr<HttpTransfer> transfer;
    std::size_t index = 0;
  };

  bool mayStartNext() const { return m_next < m_requests.size() && m_next < m_failedAt && !m_state.stopRequested; }

  bool anyRunning() const {
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.transfer != nullptr; });
  }

  void start(std::size_t slot, std::size_t index, const std::function<void(std::size_t)>& starting) {
    if (starting) starting(index);
    const FileRequest& request = m_requests[index];
    FileHandle file(std::fopen(request.path.c_str(), "wb"));
    if (!file) {
      failed(index, failedWith(fileCreationError(request.path)));
      return;
    }
    auto transfer = std::make_unique<HttpTransfer>(request, std::move(file), m_log, m_state, m_progress,
                                                   m_settings.stallTimeoutSeconds);
    CURL* easy = m_driver.fresh(slot);
    if (!easy) throw std::bad_alloc();
    applyHttpSettings(easy, m_settings, m_headers.get());
    transfer->attach(easy);
    if (const CURLMcode added = curl_multi_add_handle(m_driver.multi(), easy); added != CURLM_OK) {
      transfer->discard();
      failed(index, failedWith(HttpError(HttpError::Kind::Other, 0, curlMultiErrorText(added)), transfer->exchange()));
      return;
    }
    m_slots[slot] = Slot{std::move(transfer), index};
  }

  void collectDone() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_driver.multi(), &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      const CURLcode result = message->data.result;
      for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (!m_slots[slot].transfer || m_driver.slot(slot) != message->easy_handle) continue;
        finish(slot, result);
        break;
      }
    }
  }

  void finish(std::size_t slot, CURLcode result) {
    CURL* easy = m_driver.slot(slot);
    curl_multi_remove_handle(m_driver.multi(), easy);
    Slot done = std::move(m_slots[slot]);
    m_slots[slot] = Slot{};
    FileOutcome outcome;
    try {
      outcome.bytes = done.transfer->finish(easy, result);
    } catch (const HttpError&) {
      outcome.error = std::current_exception();
    }
    outcome.exchange = done.transfer->exchange();
    outcome.crc = done.transfer->crc();
    if (outcome.error) {
      failed(done.index, std::move(outcome));
    } else {
      m_outcomes[done.index] = std::move(outcome);
    }
  }

  // Files behind a failure are never told: those still coming are broken off, those already
  // here removed.
  void failed(std::size_t index, FileOutcome outcome) {
    if (index > m_failedAt) {
      std::remove(m_requests[index].path.c_str());
      return;
    }
    m_outcomes[index] = std::move(outcome);
    if (index == m_failedAt) return;
    m_failedAt = index;
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
      if (m_slots[slot].transfer && m_slots[slot].index > index) breakOff(slot);
    for (std::size_t later = index + 1; later < m_outcomes.size(); ++later) {
      if (m_outcomes[later] && !m_outcomes[later]->error) std::remove(m_requests[later].path.c_str());
      m_outcomes[later].reset();
    }
  }

  void failRunning(const std::string& multiError) {
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
      if (!m_slots[slot].transfer) continue;
      const std::size_t index = m_slots[slot].index;
      const HttpExchange exchange = m_slots[slot].transfer->exchange();
      breakOff(slot);
      failed(index, failedWith(HttpError(HttpError::Kind::Other, 0, multiError), exchange));
    }
  }

  void breakOff(std::size_t slot) {
    curl_multi_remove_handle(m_driver.multi(), m_driver.slot(slot));
    m_slots[slot].transfer->discard();
    m_slots[slot] = Slot{};
  }

  void tellReady(const std::function<void(std::size_t, const FileOutcome&)>& finished) {
    while (m_told < m_outcomes.size() && m_told <= m_failedAt && m_outcomes[m_told]) {
      finished(m_told, *m_outcomes[m_told]);
      ++m_told;
    }
  }

  CurlDriver& m_driver;
  const std::vector<FileRequest>& m_requests;
  const HttpSettings& m_settings;
  EventLog& m_log;
  const AppState& m_state;
  TransferProgress& m_progress;
  CurlList m_headers;
  std::vector<Slot> m_slots;
  std::vector<std::optional<FileOutcome>> m_outcomes;
  std::size_t m_failedAt;
  std::size_t m_next = 0;
  std::size_t m_told = 0;
};

} // namespace

HttpClient::HttpClient(UiPort& ui, EventLog& log, AppState& state)
    : m_ui(ui), m_log(log), m_state(state), m_session(std::make_unique<Session>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::ConfigureHttpClient(const HttpSettings& settings) { m_settings = settings; }

std::int64_t HttpClient::GetFile(const std::string& url, const std::string& path, std::int64_t maxBytes) {
  std::optional<FileOutcome> outcome;
  transferAll({FileRequest{url, path, maxBytes}}, 1, false, nullptr,
              [&outcome](std::size_t, const FileOutcome& told) { outcome = told; });
  // A single request is always told, unless the stop flag kept it from starting.
  if (!outcome) throw stoppedByUser();
  if (outcome->error) std::rethrow_exception(outcome->error);
  return outcome->bytes;
}

std::size_t HttpClient::GetFiles(const std::vector<FileRequest>& requests,
                                 const std::function<void(std::size_t)>& starting,
                                 const std::function<void(std::size_t, const FileOutcome&)>& finished) {
  return transferAll(requests, m_settings.parallelTransfers, true, starting, finished);
}

std::size_t HttpClient::transferAll(const std::vector<FileRequest>& requests, std::size_t parallel, bool together,
                                    const std::function<void(std::size_t)>& starting,
                                    const std::function<void(std::size_t, const FileOutcome&)>& finished) {
  TransferProgress progress(m_ui, together ? TransferProgress::Shown::Together : TransferProgress::Shown::OneFile);
  Batch batch(m_session->driver, requests, std::clamp<std::size_t>(parallel, 1, MaxParallelTransfers), m_settings,
              m_log, m_state, progress);
  return batch.run(starting, [&](std::size_t index, const FileOutcome& outcome) {
    m_exchange = outcome.exchange;
    finished(index, outcome);
  });
}

} // namespace vex
