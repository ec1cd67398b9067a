#include "update/http_client.h"

#include "core/error_text.h"
#include "core/secret_mask.h"
#include "platform/native_path.h"
#include "update/curl_driver.h"
#include "update/curl_error_text.h"
#include "update/http_transfer.h"
#include "update/transfer_progress.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <thread>

namespace vex {
namespace {

// More transfers at once than this gain nothing from one mirror and only load it.
constexpr std::size_t MaxParallelTransfers = 16;
// No pause before another attempt is longer, whatever the server's Retry-After says: an
// unattended run must end.
constexpr auto MaxRetryPause = std::chrono::seconds(60);

using Clock = std::chrono::steady_clock;

// How long to wait before attempt number `retry` (1 for the first repetition): the server's
// Retry-After in seconds when it gave one (its date form counts as none), else a pause that
// doubles from one attempt to the next.
std::chrono::milliseconds pauseBefore(int retry, std::chrono::milliseconds firstPause, const std::string& retryAfter) {
  std::uint64_t seconds = 0;
  const char* end = retryAfter.data() + retryAfter.size();
  const auto [stop, error] = std::from_chars(retryAfter.data(), end, seconds);
  if (!retryAfter.empty() && stop == end && error == std::errc())
    return std::chrono::seconds(std::min<std::uint64_t>(seconds, MaxRetryPause.count()));
  return std::min<std::chrono::milliseconds>(firstPause * (1LL << std::min(retry - 1, 16)), MaxRetryPause);
}

std::string wholeSeconds(std::chrono::milliseconds pause) {
  return std::to_string((pause.count() + 999) / 1000);
}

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
        m_outcomes(requests.size()), m_retries(requests.size(), 0), m_failedAt(requests.size()) {}

  ~Batch() {
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
      if (m_slots[slot].transfer) breakOff(slot);
  }

  std::size_t run(const std::function<void(std::size_t)>& starting,
                  const std::function<void(std::size_t, const FileOutcome&)>& finished) {
    for (;;) {
      if (m_state.stopRequested) giveUpWaiting();
      for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (m_slots[slot].transfer) continue;
        if (const auto retry = dueRetry())
          start(slot, retry->index, nullptr, retry->resume);
        else if (mayStartNext())
          start(slot, m_next++, starting, {});
      }
      tellReady(finished);
      if (!anyRunning()) {
        if (m_waiting.empty()) break;
        awaitFirstRetry();
        continue;
      }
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
    bool resumed = false;
  };
  // A file waiting for its next attempt.
  struct Retry {
    std::size_t index = 0;
    Clock::time_point due;
    ResumePoint resume;
  };

  bool mayStartNext() const { return m_next < m_requests.size() && m_next < m_failedAt && !m_state.stopRequested; }

  bool anyRunning() const {
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.transfer != nullptr; });
  }

  void start(std::size_t slot, std::size_t index, const std::function<void(std::size_t)>& starting,
             ResumePoint resume) {
    if (starting) starting(index);
    const FileRequest& request = m_requests[index];
    if (resume.offset > 0 && !partIsWhole(request, resume)) resume = {};
    FileHandle file(std::fopen(request.path.c_str(), resume.offset > 0 ? "ab" : "wb"));
    if (!file) {
      failed(index, failedWith(fileCreationError(request.path)));
      return;
    }
    auto transfer = std::make_unique<HttpTransfer>(request, std::move(file), m_log, m_state, m_progress,
                                                   m_settings, resume);
    CURL* easy = m_driver.fresh(slot);
    if (!easy) throw std::bad_alloc();
    applyHttpSettings(easy, m_settings, m_headers.get());
    transfer->attach(easy);
    if (const CURLMcode added = curl_multi_add_handle(m_driver.multi(), easy); added != CURLM_OK) {
      transfer->discard();
      failed(index, failedWith(HttpError(HttpError::Kind::Other, 0, curlMultiErrorText(added)), transfer->exchange()));
      return;
    }
    m_slots[slot] = Slot{std::move(transfer), index, resume.offset > 0};
  }

  // The bytes of the broken-off attempt go on only when the file holds exactly them: a close
  // that could not write its last piece, or a file changed during the pause, starts it over,
  // as the CRC summed so far covers those bytes alone.
  bool partIsWhole(const FileRequest& request, const ResumePoint& resume) const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(platform::nativePath(request.path), error);
    if (!error && size == static_cast<std::uintmax_t>(resume.offset)) return true;
    const std::string found = error ? "не читается (" + errorCodeText(error) + ")"
                                    : "содержит " + std::to_string(size) + " байт, а не " + std::to_string(resume.offset);
    m_log.WriteLog("Файл '" + request.path + "' после обрыва " + found + ": файл загружается заново.", kind::NoError, 1);
    return false;
  }

  std::optional<Retry> dueRetry() {
    const auto due = std::find_if(m_waiting.begin(), m_waiting.end(),
                                  [now = Clock::now()](const Retry& retry) { return retry.due <= now; });
    if (due == m_waiting.end()) return std::nullopt;
    Retry retry = *due;
    m_waiting.erase(due);
    return retry;
  }

  // Nothing runs: sleeps until the first waiting file is due, or the stop flag is set.
  void awaitFirstRetry() const {
    const auto first = std::min_element(m_waiting.begin(), m_waiting.end(),
                                        [](const Retry& a, const Retry& b) { return a.due < b.due; });
    while (Clock::now() < first->due && !m_state.stopRequested)
      std::this_thread::sleep_for(std::min<Clock::duration>(first->due - Clock::now(), std::chrono::milliseconds(50)));
  }

  // The stop flag ends the waiting at once: each waiting file fails as broken off.
  void giveUpWaiting() {
    std::vector<Retry> waiting;
    waiting.swap(m_waiting);
    for (const Retry& retry : waiting) failed(retry.index, failedWith(stoppedByUser()));
  }

  bool retryLater(Slot& done, const FileOutcome& outcome) {
    try {
      std::rethrow_exception(outcome.error);
    } catch (const HttpError& failure) {
      return scheduleRetry(done, outcome, failure);
    } catch (...) {
    }
    return false;
  }

  // Whether a failed attempt is tried again: for a transient failure while attempts are
  // left, and for a request for the rest that the server cannot satisfy (416), which starts
  // the file over.
  bool scheduleRetry(Slot& done, const FileOutcome& outcome, const HttpError& failure) {
    const bool rangeRefused = done.resumed && failure.kind() == HttpError::Kind::Http && failure.code() == 416;
    if (!(failure.transient() || rangeRefused) || m_retries[done.index] >= m_settings.retries ||
        m_state.stopRequested)
      return false;
    const int retry = ++m_retries[done.index];
    const auto resume = rangeRefused ? std::nullopt : done.transfer->resumePoint();
    done.transfer->withdrawProgress();
    const auto pause = pauseBefore(retry, m_settings.firstRetryPause, outcome.exchange.retryAfter);
    m_log.WriteLog("Не удалось получить " + maskedAddress(m_requests[done.index].url) + ": " + failure.what() +
                       ". Повтор " + std::to_string(retry) + " из " + std::to_string(m_settings.retries) + " через " +
                       wholeSeconds(pause) + " с" +
                       (resume ? ", с байта " + std::to_string(resume->offset) : std::string()) + ".",
                   kind::NoError, 2);
    m_waiting.push_back(Retry{done.index, Clock::now() + pause, resume.value_or(ResumePoint{})});
    return true;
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
      if (retryLater(done, outcome)) return;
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
    std::erase_if(m_waiting, [this, index](const Retry& retry) {
      if (retry.index > index) std::remove(m_requests[retry.index].path.c_str());
      return retry.index > index;
    });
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
  std::vector<int> m_retries; // attempts repeated so far, per file
  std::vector<Retry> m_waiting;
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
