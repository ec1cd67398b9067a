#include "core/secret_mask.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(MaskCredentials, EveryAddressInATextLosesItsPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"Адрес обновления: http://bob:secret@host/.", "Адрес обновления: http://bob:***@host/."},
      {"'ftp://u:p@ftp.example:21/dir' and https://a:b@c/d?e#f",
       "'ftp://u:***@ftp.example:21/dir' and https://a:***@c/d?e#f"},
      {"http://user@host/ has no password", "http://user@host/ has no password"},
      {"http://host/path@2x.png", "http://host/path@2x.png"},
      {"http://us:er:p@ss@host/", "http://us:***@host/"},
      {"http://bob:secret@host", "http://bob:***@host"},
      {"no address here: a:b@c", "no address here: a:b@c"},
      {"://:x@", "://:***@"},
      {"", ""},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(maskCredentials(text), masked) << text;
}

TEST(MaskedAddress, AlsoWithoutAScheme) {
  EXPECT_EQ(maskedAddress("bob:secret@proxy.office"), "bob:***@proxy.office");
  EXPECT_EQ(maskedAddress("proxy.office"), "proxy.office");
  EXPECT_EQ(maskedAddress("http://bob:secret@proxy.office:3128/"), "http://bob:***@proxy.office:3128/");
}

} // namespace
} // namespace vex
