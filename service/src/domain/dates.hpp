#pragma once
// Calendar dates ("yyyy-MM-dd") and clock times ("HH:mm") as the service stores them.

#include <optional>
#include <string>
#include <string_view>

namespace orvane::domain {

// True for a real calendar date written exactly "yyyy-MM-dd" (leap years included).
bool isDate(std::string_view text);
// True for "HH:mm" with 00 ≤ HH ≤ 23 and 00 ≤ mm ≤ 59.
bool isClock(std::string_view text);
// Minutes after midnight of a valid clock text.
int clockMinutes(std::string_view text);

// Day of the week of a valid date: 0 = Sunday … 6 = Saturday.
int weekday(std::string_view date);
// The date `days` days after a valid date (negative goes back).
std::string addDays(std::string_view date, int days);
// A valid date written in full in French: "lundi 2 mars 2026".
std::string frenchLongDate(std::string_view date);

}  // namespace orvane::domain
