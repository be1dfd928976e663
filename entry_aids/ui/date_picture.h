#pragma once
// The picture of a displayed date, "##/##/##": "#" stands for one digit, "/" for
// itself. Knows no window; the date edit asks it about what is typed.
#include <optional>
#include <string>
#include <string_view>

namespace entry_aids {

inline constexpr std::string_view DatePicture = "##/##/##";

// True for the empty text and for a text that fills the whole picture.
bool ConformsToDatePicture(const std::string& text);

// The text after `typed` is added at its end, with the slashes the picture puts before
// and after it filled in; nullopt when the result would not begin the picture (the
// character is refused).
std::optional<std::string> TypeAtEndOfDate(const std::string& text, char typed);

}  // namespace entry_aids
