#pragma once

#include <array>
#include <string_view>

namespace vex {

// The greeting's options and the data file beside the program that each one needs: the
// option is off, and cannot be switched on, while its file is missing.
struct GreetingOption {
  std::string_view control;
  std::string_view dataFile;
};

inline constexpr std::array<GreetingOption, 5> GreetingOptions = {{
    {"allowanecs", "anecs.dat"},
    {"holiday", "russian.cdt"},
    {"holidaysob", "dates.edt"},
    {"holidaybir", "birthdays.edt"},
    {"holidayim", "saints.edt"},
}};

// The data file of an option of the table.
constexpr std::string_view greetingDataFile(std::string_view control) {
  for (const GreetingOption& option : GreetingOptions)
    if (option.control == control) return option.dataFile;
  return {};
}

} // namespace vex
