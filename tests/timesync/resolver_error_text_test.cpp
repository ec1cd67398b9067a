/*
 * Checks that resolverErrorText turns resolver codes, a system error carried with EAI_SYSTEM, and
 * a code it does not know into Russian text, the unknown one quoting its number.
 */
#include "timesync/resolver_error_text.h"

#include <gtest/gtest.h>

#include "platform/sockets.h"

#include <cerrno>

namespace vex {
namespace {

TEST(ResolverErrorText, TheResolversCodesInRussian) {
  const struct {
    int code;
    int errnoCode;
    const char* text;
  } cases[] = {
      {EAI_NONAME, 0, "такое имя узла неизвестно"},
      {EAI_AGAIN, 0, "служба имен временно недоступна"},
#ifdef EAI_SYSTEM
      {EAI_SYSTEM, EMFILE, "слишком много открытых файлов"},
#endif
      {12345, 0, "ошибка поиска адреса 12345"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolverErrorText(c.code, c.errnoCode), c.text) << c.code;
}

} // namespace
} // namespace vex
