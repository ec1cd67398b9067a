#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace vex {

// Russian words for libcurl's result codes, in place of its English texts; a code without
// words of its own reads "сетевая ошибка N".
std::string curlErrorText(CURLcode code);
std::string curlMultiErrorText(CURLMcode code);

// Why the transfer on the handle failed: the words of the code, and what the handle knows
// beyond it, a proxy's refusal of the tunnel or the system's error number.
std::string curlFailureText(CURL* easy, CURLcode code);

// Why a server's certificate was refused: from the verification result libcurl reports
// (OpenSSL's numbering) and, where that is 0, from the TLS library's own words, which libcurl
// passes on (OpenSSL's and Schannel's).
std::string certificateProblemText(long verifyResult, std::string_view clientText);

} // namespace vex
