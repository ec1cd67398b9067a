#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vex {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct CurlListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;

// libcurl easy handles driven through one multi handle. curl_easy_perform waits up to a
// second on a silent socket before the progress callback runs; driving the handles here in
// tenths of a second keeps the Stop button prompt. The multi handle keeps the connections
// between transfers and shares them among the handles.
class CurlDriver {
public:
  // Initialises libcurl once per process.
  CurlDriver();
  CurlDriver(const CurlDriver&) = delete;
  CurlDriver& operator=(const CurlDriver&) = delete;

  bool ready() const { return m_multi && !m_easy.empty() && m_easy.front(); }
  // The handle of single transfers (slot 0).
  CURL* easy() const { return m_easy.empty() ? nullptr : m_easy.front().get(); }
  // The handle of transfer slot number index, made on first use; null when it cannot be.
  CURL* slot(std::size_t index);
  // A new handle in the place of slot number index: its options at their defaults, while
  // the cookies (in the share) and the open connections (in the multi handle) stay. A new
  // handle rather than curl_easy_reset, which in libcurl 7.88 loses the cookie file list.
  CURL* fresh(std::size_t index);
  CURLM* multi() const { return m_multi.get(); }
  // Runs the transfer set up on easy(). When the multi interface itself fails, the result
  // is CURLE_FAILED_INIT and multiError gets its text.
  CURLcode perform(std::string& multiError);
  // Moves every added transfer on, waiting up to a tenth of a second for socket activity;
  // false, with multiError, when the multi interface fails.
  bool step(std::string& multiError);
  // Closes the connections and frees the handles.
  void close();

private:
  struct MultiCleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
  };
  struct ShareCleanup {
    void operator()(CURLSH* handle) const { curl_share_cleanup(handle); }
  };
  struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  std::unique_ptr<CURLM, MultiCleanup> m_multi;
  std::unique_ptr<CURLSH, ShareCleanup> m_share;
  std::vector<std::unique_ptr<CURL, EasyCleanup>> m_easy; // destroyed first, as libcurl asks
};

} // namespace vex
