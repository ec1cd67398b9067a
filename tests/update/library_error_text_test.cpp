/*
 * Checks that the update code turns curl and libzip error codes into texts without Latin letters,
 * across each code range and past its end. Unknown codes get a fallback text that carries the
 * number, and errors that hold a system errno append the system's reason. Two tests cause real
 * failures. A loopback socket that is bound but never listening makes curl's connection be
 * refused, and a plain text file makes zip_open fail with a code.
 */
#include "platform/sockets.h"
#include "support/scratch_dir.h"
#include "update/curl_error_text.h"
#include "update/zip_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>

namespace vex {
namespace {

// Cyrillic text in UTF-8 uses only bytes of 0x80 and above, so any match here means some ASCII
// English text got through.
bool hasLatinLetter(const std::string& text) { return std::regex_search(text, std::regex("[A-Za-z]")); }

TEST(CurlErrorText, EveryCodeReadsInRussian) {
  // CURL_LAST is included, so the value just past the last code must also get a translated text.
  for (int code = CURLE_OK; code <= CURL_LAST; ++code) {
    const std::string text = curlErrorText(static_cast<CURLcode>(code));
    EXPECT_FALSE(hasLatinLetter(text)) << code << ": " << text;
  }
  for (int code = CURLM_CALL_MULTI_PERFORM; code <= CURLM_LAST; ++code)
    EXPECT_FALSE(hasLatinLetter(curlMultiErrorText(static_cast<CURLMcode>(code)))) << code;
  EXPECT_EQ(curlErrorText(CURLE_COULDNT_RESOLVE_HOST), "не удалось найти адрес сервера");
  // An unknown code falls back to a generic text that ends in the number itself.
  EXPECT_EQ(curlErrorText(static_cast<CURLcode>(9999)), "сетевая ошибка 9999");
}

// A port nobody listens on: bound, never listening.
class ClosedPort {
public:
  // The comma operator runs socketsReady before openSocket, because the member initializer runs
  // before the constructor body. Its result is discarded.
  ClosedPort() : m_socket((platform::socketsReady(), platform::openSocket(AF_INET, SOCK_STREAM))) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
  }
  ~ClosedPort() { platform::closeSocket(m_socket); }
  // Copying is deleted so the socket is closed by one destructor only.
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  int port() const { return m_port; }

private:
  platform::SocketHandle m_socket;
  int m_port = 0;
};

TEST(CurlFailureText, ARefusedConnectionNamesTheSystemsReason) {
  const ClosedPort closed;
  CURL* easy = curl_easy_init();
  ASSERT_NE(easy, nullptr);
  const std::string url = "http://127.0.0.1:" + std::to_string(closed.port()) + "/drweb32.lst";
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  const CURLcode result = curl_easy_perform(easy);
  EXPECT_EQ(result, CURLE_COULDNT_CONNECT);
  // For a refused connection, the expected text is the curl code's text, a colon, and then the
  // system's reason.
  EXPECT_EQ(curlFailureText(easy, result), "не удалось соединиться с сервером: в соединении отказано");
  // A failure other than the connection's keeps the system's number out of it.
  EXPECT_EQ(curlFailureText(easy, CURLE_GOT_NOTHING), "сервер ничего не ответил");
  curl_easy_cleanup(easy);
}

TEST(ZipErrorText, TheArchiveLibrarysErrorsInRussian) {
  // The loop runs two codes past ZIP_ER_CANCELLED, and those must still read without Latin
  // letters.
  for (int code = ZIP_ER_OK; code <= ZIP_ER_CANCELLED + 2; ++code)
    EXPECT_FALSE(hasLatinLetter(zipOpenErrorText(code))) << code;
  zip_error_t error;
  zip_error_init(&error);
  // ZIP_ER_WRITE carries the system errno ENOSPC, so the text adds the system's reason after a
  // colon.
  zip_error_set(&error, ZIP_ER_WRITE, ENOSPC);
  EXPECT_EQ(zipErrorText(error), "ошибка записи: на устройстве не осталось свободного места");
  // A ZIP_ER_ZLIB error carries the zlib code -3, which is shown as a number in parentheses rather
  // than as a system reason.
  zip_error_set(&error, ZIP_ER_ZLIB, -3);
  EXPECT_EQ(zipErrorText(error), "ошибка сжатия данных (код -3)");
  zip_error_fini(&error);
  EXPECT_EQ(zipOpenErrorText(1000), "ошибка архива 1000");
}

TEST(ZipErrorText, OpeningAFileThatIsNoArchive) {
  test::ScratchDir dir;
  // The content is not empty, so zip_open reads it and rejects it as no archive.
  test::writeFile(dir / "drweb32.zip", "not an archive at all, but long enough to be looked at");
  int code = 0;
  zip_t* archive = zip_open((dir / "drweb32.zip").c_str(), ZIP_RDONLY, &code);
  ASSERT_EQ(archive, nullptr);
  EXPECT_EQ(zipOpenErrorText(code), "файл не является архивом");
}

} // namespace
} // namespace vex
