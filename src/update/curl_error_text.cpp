/*
 * Maps libcurl easy and multi result codes to Russian texts through two tables searched in order.
 * It also derives a certificate refusal reason from a verification number and the TLS library's
 * message. Finally, it composes a transfer failure text from the code plus the proxy answer or
 * system error that the handle reports.
 */
#include "update/curl_error_text.h"

#include "platform/system_error_text.h"

#include <string_view>

namespace vex {

namespace {

// One row of a lookup table. The text views a string literal, so the tables can be constexpr.
template <class Code> struct CodeText {
  Code code;
  std::string_view text;
};

// Rows for easy codes. Their order does not matter: textOf scans until the first equal code, and a
// code with no row falls through to the numbered text.
constexpr CodeText<CURLcode> EasyErrors[] = {
    {CURLE_OK, "без ошибок"},
    {CURLE_UNSUPPORTED_PROTOCOL, "протокол не поддерживается"},
    {CURLE_FAILED_INIT, "сетевая библиотека не готова к работе"},
    {CURLE_URL_MALFORMAT, "неверный формат адреса"},
    {CURLE_NOT_BUILT_IN, "возможность не встроена в сетевую библиотеку"},
    {CURLE_COULDNT_RESOLVE_PROXY, "не удалось найти адрес прокси-сервера"},
    {CURLE_COULDNT_RESOLVE_HOST, "не удалось найти адрес сервера"},
    {CURLE_COULDNT_CONNECT, "не удалось соединиться с сервером"},
    {CURLE_WEIRD_SERVER_REPLY, "непонятный ответ сервера"},
    {CURLE_REMOTE_ACCESS_DENIED, "сервер отказал в доступе"},
    {CURLE_FTP_ACCEPT_FAILED, "сервер не установил соединение для передачи данных"},
    {CURLE_FTP_WEIRD_PASS_REPLY, "непонятный ответ сервера на пароль"},
    {CURLE_FTP_ACCEPT_TIMEOUT, "сервер не установил вовремя соединение для передачи данных"},
    {CURLE_FTP_WEIRD_PASV_REPLY, "непонятный ответ сервера на запрос пассивного режима"},
    {CURLE_FTP_WEIRD_227_FORMAT, "непонятный адрес в ответе сервера на запрос пассивного режима"},
    {CURLE_FTP_CANT_GET_HOST, "не удалось найти адрес для передачи данных"},
    {CURLE_HTTP2, "ошибка в протоколе второй версии"},
    {CURLE_FTP_COULDNT_SET_TYPE, "сервер не принял режим передачи"},
    {CURLE_PARTIAL_FILE, "файл получен не полностью"},
    {CURLE_FTP_COULDNT_RETR_FILE, "сервер не отдал файл"},
    {CURLE_QUOTE_ERROR, "сервер не выполнил команду"},
    {CURLE_HTTP_RETURNED_ERROR, "сервер ответил ошибкой"},
    {CURLE_WRITE_ERROR, "ошибка записи полученных данных"},
    {CURLE_UPLOAD_FAILED, "сервер не принял файл"},
    {CURLE_READ_ERROR, "ошибка чтения отправляемых данных"},
    {CURLE_OUT_OF_MEMORY, "недостаточно памяти"},
    {CURLE_OPERATION_TIMEDOUT, "время ожидания истекло"},
    {CURLE_FTP_PORT_FAILED, "сервер не принял активный режим"},
    {CURLE_FTP_COULDNT_USE_REST, "сервер не умеет продолжать передачу с середины файла"},
    {CURLE_RANGE_ERROR, "сервер не отдает части файла"},
    {CURLE_SSL_CONNECT_ERROR, "ошибка установки защищенного соединения"},
    {CURLE_BAD_DOWNLOAD_RESUME, "продолжить получение файла невозможно"},
    {CURLE_FILE_COULDNT_READ_FILE, "не удалось прочитать файл"},
    {CURLE_FUNCTION_NOT_FOUND, "функция не найдена"},
    {CURLE_ABORTED_BY_CALLBACK, "передача прервана"},
    {CURLE_BAD_FUNCTION_ARGUMENT, "недопустимый параметр сетевой библиотеки"},
    {CURLE_INTERFACE_FAILED, "не удалось использовать сетевой интерфейс"},
    {CURLE_TOO_MANY_REDIRECTS, "слишком много переадресаций"},
    {CURLE_UNKNOWN_OPTION, "неизвестный параметр сетевой библиотеки"},
    {CURLE_GOT_NOTHING, "сервер ничего не ответил"},
    {CURLE_SSL_ENGINE_NOTFOUND, "модуль шифрования не найден"},
    {CURLE_SSL_ENGINE_SETFAILED, "не удалось выбрать модуль шифрования"},
    {CURLE_SEND_ERROR, "ошибка отправки данных"},
    {CURLE_RECV_ERROR, "ошибка приема данных"},
    {CURLE_SSL_CERTPROBLEM, "ошибка в сертификате клиента"},
    {CURLE_SSL_CIPHER, "не удалось согласовать шифр"},
    {CURLE_PEER_FAILED_VERIFICATION, "сертификат сервера не прошел проверку"},
    {CURLE_BAD_CONTENT_ENCODING, "неизвестный способ сжатия данных"},
    {CURLE_FILESIZE_EXCEEDED, "файл больше допустимого размера"},
    {CURLE_USE_SSL_FAILED, "сервер не поддерживает защищенное соединение"},
    {CURLE_SEND_FAIL_REWIND, "не удалось повторить отправку данных"},
    {CURLE_SSL_ENGINE_INITFAILED, "не удалось запустить модуль шифрования"},
    {CURLE_LOGIN_DENIED, "сервер не принял имя пользователя или пароль"},
    {CURLE_REMOTE_DISK_FULL, "на сервере нет места"},
    {CURLE_REMOTE_FILE_EXISTS, "файл на сервере уже существует"},
    {CURLE_REMOTE_FILE_NOT_FOUND, "файла нет на сервере"},
    {CURLE_SSL_CACERT_BADFILE, "не удалось прочитать сертификаты удостоверяющих центров"},
    {CURLE_SSL_SHUTDOWN_FAILED, "ошибка закрытия защищенного соединения"},
    {CURLE_AGAIN, "соединение временно не готово"},
    {CURLE_SSL_CRL_BADFILE, "не удалось прочитать список отозванных сертификатов"},
    {CURLE_SSL_ISSUER_ERROR, "сертификат сервера выдан не тем удостоверяющим центром"},
    {CURLE_NO_CONNECTION_AVAILABLE, "нет свободного соединения"},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, "открытый ключ сервера не совпадает с заданным"},
    {CURLE_SSL_INVALIDCERTSTATUS, "сертификат сервера отозван или его состояние неизвестно"},
    {CURLE_HTTP2_STREAM, "ошибка в потоке протокола второй версии"},
    {CURLE_AUTH_ERROR, "ошибка проверки подлинности"},
    {CURLE_PROXY, "ошибка прокси-сервера"},
    {CURLE_SSL_CLIENTCERT, "сервер требует сертификат клиента"},
    {CURLE_UNRECOVERABLE_POLL, "ошибка ожидания событий сети"},
};

// The same scheme for multi codes. CURLM_OK has a row, so a zero result still reads as words.
constexpr CodeText<CURLMcode> MultiErrors[] = {
    {CURLM_OK, "без ошибок"},
    {CURLM_BAD_HANDLE, "неверный дескриптор группы передач"},
    {CURLM_BAD_EASY_HANDLE, "неверный дескриптор передачи"},
    {CURLM_OUT_OF_MEMORY, "недостаточно памяти"},
    {CURLM_INTERNAL_ERROR, "внутренняя ошибка сетевой библиотеки"},
    {CURLM_BAD_SOCKET, "неверный сокет"},
    {CURLM_UNKNOWN_OPTION, "неизвестный параметр сетевой библиотеки"},
    {CURLM_ADDED_ALREADY, "передача уже добавлена"},
    {CURLM_RECURSIVE_API_CALL, "недопустимый повторный вызов сетевой библиотеки"},
    {CURLM_WAKEUP_FAILURE, "не удалось прервать ожидание"},
    {CURLM_BAD_FUNCTION_ARGUMENT, "недопустимый параметр сетевой библиотеки"},
    {CURLM_ABORTED_BY_CALLBACK, "передача прервана"},
    {CURLM_UNRECOVERABLE_POLL, "ошибка ожидания событий сети"},
};

// A linear scan over a few dozen rows, negligible next to a network transfer. For example, a code
// 999 that is in no row yields "сетевая ошибка 999".
template <class Code, std::size_t Size> std::string textOf(const CodeText<Code> (&table)[Size], Code code) {
  for (const CodeText<Code>& row : table)
    if (row.code == code) return std::string(row.text);
  return "сетевая ошибка " + std::to_string(static_cast<int>(code));
}

} // namespace

// The overload picks the table by code type; the template deduces the table's size from the array.
std::string curlErrorText(CURLcode code) { return textOf(EasyErrors, code); }

std::string curlMultiErrorText(CURLMcode code) { return textOf(MultiErrors, code); }

// First turns the words of clientText into a verification number, so that one switch yields the
// text. A name mismatch found in the words replaces even a nonzero chain result, while the root
// and expiry words count only when the result is 0.
std::string certificateProblemText(long verifyResult, std::string_view clientText) {
  // A case-sensitive substring search, so the words must appear in the TLS library's message
  // exactly as written here.
  const auto says = [clientText](std::string_view words) { return clientText.find(words) != std::string_view::npos; };
  // libcurl checks the name itself: the chain's result does not tell a wrong name.
  if (says("subject name") || says("WRONG_PRINCIPAL")) verifyResult = 62;
  else if (verifyResult == 0 && says("UNTRUSTED_ROOT")) verifyResult = 20;
  else if (verifyResult == 0 && says("CERT_EXPIRED")) verifyResult = 10;
  // For example, a message containing "UNTRUSTED_ROOT" with verifyResult 0 becomes 20 and reads as
  // an unknown issuing authority.
  switch (verifyResult) {
  case 62: return "адрес сервера не указан в его сертификате";
  case 2:
  case 20:
  case 21: return "сертификат выдан неизвестным удостоверяющим центром";
  case 18:
  case 19: return "сертификат самоподписанный и не входит в доверенные";
  case 9: return "срок действия сертификата еще не начался";
  case 10: return "срок действия сертификата истек";
  case 23: return "сертификат отозван";
  // Here 0 means neither a chain number nor recognised words, so only the general refusal is
  // given.
  case 0: return "сертификат не прошел проверку";
  // Any other number is shown with its value; 7, for example, gives "сертификат не прошел проверку
  // (код 7)".
  default: return "сертификат не прошел проверку (код " + std::to_string(verifyResult) + ")";
  }
}

// Starts from the code's words and appends at most one detail; the proxy's answer takes precedence
// over the system error.
std::string curlFailureText(CURL* easy, CURLcode code) {
  std::string text = curlErrorText(code);
  long proxyAnswer = 0;
  long systemError = 0;
  // Both values start at zero, so a detail is added only when the handle reports something.
  curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &proxyAnswer);
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &systemError);
  // The system's number is kept from the handle's last connection failure; it tells about
  // this one only when the connection itself failed.
  const bool connectionFailed = code == CURLE_COULDNT_CONNECT || code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR;
  // A CONNECT answer of 300 or more means the proxy refused the tunnel; 407, for example, appends
  // "прокси-сервер ответил кодом 407".
  if (proxyAnswer >= 300)
    text += ": прокси-сервер ответил кодом " + std::to_string(proxyAnswer);
  else if (connectionFailed && systemError != 0)
    text += ": " + platform::nativeErrorText(static_cast<int>(systemError));
  // With neither detail, the code's words stand alone, as for CURLE_COULDNT_RESOLVE_HOST with a
  // zero proxy answer.
  return text;
}

} // namespace vex
