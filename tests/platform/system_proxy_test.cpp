#include "platform/system_proxy.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vex {
namespace {

TEST(SystemProxy, ProxyServerForms) {
  struct Case {
    const char* value;
    std::optional<ProxyAddress> proxy;
  } cases[] = {
      {"cache:3128", ProxyAddress{"cache", "3128"}},
      {"cache", ProxyAddress{"cache", "80"}},
      {"http=gate:8080", ProxyAddress{"gate", "8080"}},
      {"ftp=f:21;HTTP=gate:8080;https=s:443", ProxyAddress{"gate", "8080"}},
      {"ftp=f:21;https=s:443", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseProxyServer(c.value), c.proxy) << c.value;
}

TEST(SystemProxy, FromTheEnvironmentWithoutCredentials) {
  const char* saved = std::getenv("http_proxy");
  const std::string keep = saved ? saved : "";
  struct Case {
    const char* env;
    std::optional<std::string> server;
  } cases[] = {
      {"http://user:secret@proxy.office:3128/", "proxy.office:3128"},
      {"proxy.office:8080", "proxy.office:8080"},
      {"http://proxy.office", "proxy.office"},
      {"", std::nullopt},
  };
  unsetenv("HTTP_PROXY");
  for (const auto& c : cases) {
    setenv("http_proxy", c.env, 1);
    EXPECT_EQ(systemProxyServer(), c.server) << c.env;
  }
  setenv("http_proxy", "http://user:secret@proxy.office:3128/", 1);
  EXPECT_EQ(systemProxy(), (ProxyAddress{"proxy.office", "3128"}));
  if (saved) setenv("http_proxy", keep.c_str(), 1);
  else unsetenv("http_proxy");
}

} // namespace
} // namespace vex
