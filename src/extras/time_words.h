#pragma once

#include <string>

namespace vex {

// A time of day in Russian words with the grammatical forms numbers ask for: hours
// masculine ("двадцать один час"), minutes feminine ("одна минута").
std::string TimeToWords(int hour, int minute);

} // namespace vex
