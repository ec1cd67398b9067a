/*
 * Turns a getaddrinfo failure code into Russian text by looking it up in a table. Codes that some
 * platforms lack appear only where their macros are defined, and EAI_SYSTEM is read through
 * errnoCode instead of the table.
 */
#include "timesync/resolver_error_text.h"

#include "core/error_text.h"

#include "platform/sockets.h"

#include <string_view>

namespace vex {

namespace {

struct ResolverError {
  int code;
  std::string_view text;
};

constexpr ResolverError ResolverErrors[] = {
    {EAI_NONAME, "такое имя узла неизвестно"},
    {EAI_AGAIN, "служба имен временно недоступна"},
    {EAI_FAIL, "служба имен не смогла ответить"},
#ifdef EAI_NODATA
    {EAI_NODATA, "у имени узла нет адреса"},
#endif
#ifdef EAI_ADDRFAMILY
    {EAI_ADDRFAMILY, "у узла нет адреса нужного семейства"},
#endif
    {EAI_FAMILY, "семейство адресов не поддерживается"},
    {EAI_SOCKTYPE, "тип сокета не поддерживается"},
    {EAI_SERVICE, "порт не поддерживается для этого типа сокета"},
    {EAI_BADFLAGS, "недопустимые флаги запроса"},
    {EAI_MEMORY, "недостаточно памяти"},
#ifdef EAI_OVERFLOW
    {EAI_OVERFLOW, "слишком длинное имя"},
#endif
};

} // namespace

std::string resolverErrorText(int code, int errnoCode) {
#ifdef EAI_SYSTEM
  if (code == EAI_SYSTEM) return systemErrorText(errnoCode);
#else
  (void)errnoCode; // Winsock's resolver reports its own codes only
#endif
  // A linear search over the table. A code missing from it falls through to the numbered message.
  for (const ResolverError& error : ResolverErrors)
    if (error.code == code) return std::string(error.text);
  return "ошибка поиска адреса " + std::to_string(code);
}

} // namespace vex
