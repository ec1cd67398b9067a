#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vex::test {

// Sets (or, with nullopt, unsets) an environment variable for one scope; the old value
// comes back afterwards so tests do not leak into each other.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    apply(value);
  }
  ~ScopedEnv() { apply(m_old); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  void apply(const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value takes the variable out of the environment.
    _putenv_s(m_name.c_str(), value ? value->c_str() : "");
#else
    if (value)
      setenv(m_name.c_str(), value->c_str(), 1);
    else
      unsetenv(m_name.c_str());
#endif
  }
  std::string m_name;
  std::optional<std::string> m_old;
};

} // namespace vex::test
