#pragma once

#include <array>

namespace vex {

struct PageInfo {
  const char* name;    // object name of the page
  const char* caption; // its tab text, also in the page menu and the page list box
};

inline constexpr int PageCount = 34;
extern const std::array<PageInfo, PageCount> Pages;

// Pages that other code shows by number.
namespace page {
inline constexpr int Update = 0;
inline constexpr int Paths = 2;
inline constexpr int TimeSync = 16;
inline constexpr int Agent = 23;
inline constexpr int AntivirusTest = 31;
inline constexpr int Information = 32;
inline constexpr int Contact = 33;
} // namespace page

// A label or button that shows another page when clicked.
struct CrossLink {
  const char* name;
  const char* caption;
  int onPage;
  int showsPage;
};
extern const std::array<CrossLink, 44> CrossLinks;

} // namespace vex
