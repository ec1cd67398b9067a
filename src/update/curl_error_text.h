#pragma once

#include <curl/curl.h>

#include <string>

namespace vex {

// Russian words for libcurl's result codes, in place of its English texts; a code without
// words of its own reads "сетевая ошибка N".
std::string curlErrorText(CURLcode code);
std::string curlMultiErrorText(CURLMcode code);

// Why the transfer on the handle failed: the words of the code, and what the handle knows
// beyond it, a proxy's refusal of the tunnel or the system's error number.
std::string curlFailureText(CURL* easy, CURLcode code);

} // namespace vex
