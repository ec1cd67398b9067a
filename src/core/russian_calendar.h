#pragma once

#include <array>

namespace vex {

// Month names as a date names them ("12 декабря 2026"), January first.
inline constexpr std::array<const char*, 12> RussianMonthsInDates = {
    "января", "февраля", "марта",    "апреля",  "мая",    "июня",
    "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

// Day names, Sunday first as struct tm counts them.
inline constexpr std::array<const char*, 7> RussianDayNames = {
    "воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};

} // namespace vex
