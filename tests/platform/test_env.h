#pragma once

#include "support/scoped_env.h"

#include <string>

namespace vex::test {

inline std::string platformFixture(const std::string& name) {
  return std::string(VEXBASE_FIXTURES) + "/platform/" + name;
}

} // namespace vex::test
