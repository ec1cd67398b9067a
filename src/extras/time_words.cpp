/*
 * Builds a Russian phrase for a time of day. number() spells 0 to 99 from the Masculine and Tens
 * tables, and switches 1 and 2 to the feminine forms for minutes. unit() picks the noun form from
 * the last two digits. TimeToWords joins the hour number, hour noun, minute number and minute noun
 * with spaces.
 */
#include "extras/time_words.h"

#include <array>

namespace vex {

namespace {

constexpr std::array<const char*, 20> Masculine = {
    "ноль",       "один",        "два",          "три",          "четыре",      "пять",         "шесть",
    "семь",       "восемь",      "девять",       "десять",       "одинадцать",  "двенадцать",   "тринадцать",
    "четырнадцать", "пятнадцать", "шестнадцать", "семнадцать",   "восемнадцать", "девятнадцать"};
constexpr std::array<const char*, 10> Tens = {"",          "",         "двадцать",   "тридцать",  "сорок",
                                              "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};

// The number word of 0 to 19; minutes say "одна" and "две".
std::string numberWord(int n, bool feminine) {
  if (feminine && n == 1) return "одна";
  if (feminine && n == 2) return "две";
  // n must lie in 0 to 19, the size of Masculine.
  return Masculine[static_cast<std::size_t>(n)];
}

std::string number(int n, bool feminine) {
  if (n < 20) return numberWord(n, feminine);
  const int units = n % 10;
  // Example: 21 gives Tens[2] plus " " plus numberWord(1), "двадцать один"; 40 has units 0 and
  // gives "сорок" alone. n must stay below 100, since Tens has ten entries.
  return std::string(Tens[static_cast<std::size_t>(n / 10)]) + (units ? " " + numberWord(units, feminine) : "");
}

// "час", "часа", "часов" / "минута", "минуты", "минут" after a number of 0 to 99.
std::string unit(int n, bool minutes) {
  const int tens = n / 10;
  const int units = n % 10;
  // Numbers 10 to 19, and numbers ending in 0 or 5 to 9, take the "many" form. Examples: 12 gives
  // "минут", 22 gives "минуты", 21 gives "минута".
  const bool many = tens == 1 || units == 0 || units >= 5;
  if (minutes) return many ? "минут" : units == 1 ? "минута" : "минуты";
  return many ? "часов" : units == 1 ? "час" : "часа";
}

} // namespace

std::string TimeToWords(int hour, int minute) {
  // Example: (21, 2) gives "двадцать один час две минуты".
  return number(hour, false) + " " + unit(hour, false) + " " + number(minute, true) + " " + unit(minute, true);
}

} // namespace vex
