#pragma once

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vex {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct CurlListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;

// One libcurl easy handle driven through a multi handle. curl_easy_perform waits up to a
// second on a silent socket before the progress callback runs; driving the handle here in
// tenths of a second keeps the Stop button prompt. The multi handle keeps the connection
// between transfers.
class CurlDriver {
public:
  // Initialises libcurl once per process.
  CurlDriver();
  CurlDriver(const CurlDriver&) = delete;
  CurlDriver& operator=(const CurlDriver&) = delete;

  bool ready() const { return m_multi && m_easy; }
  CURL* easy() const { return m_easy.get(); }
  // Runs the transfer set up on easy(). When the multi interface itself fails, the result
  // is CURLE_FAILED_INIT and multiError gets its text.
  CURLcode perform(std::string& multiError);
  // Closes the connection and frees both handles.
  void close();

private:
  struct MultiCleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
  };
  struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  std::unique_ptr<CURLM, MultiCleanup> m_multi;
  std::unique_ptr<CURL, EasyCleanup> m_easy; // destroyed first, as libcurl asks
};

} // namespace vex
