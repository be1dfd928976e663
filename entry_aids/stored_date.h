#pragma once
// A record's Date is stored as exactly 8 characters "YY/MM/DD", or empty; it is shown
// and typed in the display format of the options (0 "YY/MM/DD", 1 "MM/DD/YY",
// 2 "DD/MM/YY").
#include <chrono>
#include <string>

namespace entry_aids {

inline constexpr std::size_t StoredDateLength = 8;

// Reorders a stored date, in place, into the current display format. The characters
// move by position and are not judged; a text that is not a complete date (8 ASCII
// characters) is left as it is.
void DateToDisplay(std::string& text);
// The inverse: a displayed date, in place, into the stored form.
void DateToStorage(std::string& text);

// Today's date of the system clock (local time).
std::chrono::year_month_day Today();
// The same in stored form.
std::string TodayAsStoredDate();
// A date in stored form: year mod 100, month and day, two digits each.
std::string StoredDateOf(std::chrono::year_month_day date);

}  // namespace entry_aids
