#include "entry_aids/ui/date_picture.h"

namespace entry_aids {

namespace {
constexpr std::size_t PictureLength = DatePicture.size();

bool IsLiteral(std::size_t position) { return DatePicture[position] != '#'; }

bool Fits(std::size_t position, char c) {
    if (IsLiteral(position)) return c == DatePicture[position];
    return c >= '0' && c <= '9';
}

bool BeginsPicture(const std::string& text) {
    if (text.size() > PictureLength) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!Fits(i, text[i])) return false;
    }
    return true;
}
}  // namespace

bool ConformsToDatePicture(const std::string& text) {
    return text.empty() || (text.size() == PictureLength && BeginsPicture(text));
}

std::optional<std::string> TypeAtEndOfDate(const std::string& text, char typed) {
    if (!BeginsPicture(text)) return std::nullopt;
    std::string result = text;
    // A slash the user leaves out is put in before the character.
    while (result.size() < PictureLength && IsLiteral(result.size()) && typed != DatePicture[result.size()]) {
        result += DatePicture[result.size()];
    }
    if (result.size() >= PictureLength || !Fits(result.size(), typed)) return std::nullopt;
    result += typed;
    // The slash that follows is put in at once, so the user types only the digits.
    while (result.size() < PictureLength && IsLiteral(result.size())) result += DatePicture[result.size()];
    return result;
}

}  // namespace entry_aids
