#include "update/curl_driver.h"

#include <mutex>

namespace vex {

namespace {

constexpr int PollMilliseconds = 100;

} // namespace

CurlDriver::CurlDriver() {
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  m_multi.reset(curl_multi_init());
  m_easy.reset(curl_easy_init());
}

CURLcode CurlDriver::perform(std::string& multiError) {
  CURLMcode state = curl_multi_add_handle(m_multi.get(), m_easy.get());
  int running = 1;
  while (running > 0 && state == CURLM_OK) {
    state = curl_multi_perform(m_multi.get(), &running);
    if (running > 0 && state == CURLM_OK) state = curl_multi_poll(m_multi.get(), nullptr, 0, PollMilliseconds, nullptr);
  }
  CURLcode result = CURLE_OK;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &queued))
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  curl_multi_remove_handle(m_multi.get(), m_easy.get());
  if (state == CURLM_OK) return result;
  multiError = curl_multi_strerror(state);
  return CURLE_FAILED_INIT;
}

void CurlDriver::close() {
  m_easy.reset();
  m_multi.reset();
}

} // namespace vex
