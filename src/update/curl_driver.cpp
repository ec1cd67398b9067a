/*
 * Owns one multi handle, one cookie share and a growing vector of easy handles, each attached to
 * the share when both exist. perform adds slot 0 to the multi handle and calls step until libcurl
 * reports that transfer done or the multi interface fails. It then removes the handle again. Other
 * slots can be driven by callers through step and multi().
 */
#include "update/curl_driver.h"

#include "update/curl_error_text.h"

#include <mutex>

namespace vex {

namespace {

constexpr int PollMilliseconds = 100;

} // namespace

CurlDriver::CurlDriver() {
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  m_multi.reset(curl_multi_init());
  m_share.reset(curl_share_init());
  if (m_share) curl_share_setopt(m_share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  // Slot 0 is made here, so ready() and easy() find it right after construction.
  slot(0);
}

CURL* CurlDriver::slot(std::size_t index) {
  if (m_easy.size() <= index) m_easy.resize(index + 1);
  if (!m_easy[index]) {
    m_easy[index].reset(curl_easy_init());
    if (m_easy[index] && m_share) curl_easy_setopt(m_easy[index].get(), CURLOPT_SHARE, m_share.get());
  }
  return m_easy[index].get();
}

CURL* CurlDriver::fresh(std::size_t index) {
  if (index < m_easy.size()) m_easy[index].reset();
  return slot(index);
}

bool CurlDriver::step(std::string& multiError) {
  int running = 0;
  CURLMcode state = curl_multi_perform(m_multi.get(), &running);
  // Polls only while transfers still run; with none left, a poll could only wait out its timeout.
  if (state == CURLM_OK && running > 0) state = curl_multi_poll(m_multi.get(), nullptr, 0, PollMilliseconds, nullptr);
  if (state == CURLM_OK) return true;
  multiError = curlMultiErrorText(state);
  return false;
}

CURLcode CurlDriver::perform(std::string& multiError) {
  CURL* handle = easy();
  if (const CURLMcode added = curl_multi_add_handle(m_multi.get(), handle); added != CURLM_OK) {
    multiError = curlMultiErrorText(added);
    return CURLE_FAILED_INIT;
  }
  CURLcode result = CURLE_OK;
  bool done = false;
  while (!done && step(multiError)) {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &queued)) {
      // Messages for other handles on the same multi are skipped, but the inner loop still drains
      // the whole queue.
      if (message->msg != CURLMSG_DONE || message->easy_handle != handle) continue;
      result = message->data.result;
      done = true;
    }
  }
  curl_multi_remove_handle(m_multi.get(), handle);
  return multiError.empty() ? result : CURLE_FAILED_INIT;
}

void CurlDriver::close() {
  m_easy.clear();
  m_share.reset();
  m_multi.reset();
}

} // namespace vex
