#pragma once
// Random passwords for the generator dialog: a count of passwords, each of a chosen
// length, every character drawn on its own from a chosen set by the system's secure
// random source.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace entry_aids {

inline constexpr int MinPasswordLength = 1;
inline constexpr int MaxPasswordLength = 20;

// The sets in the order of their buttons.
enum class CharacterSet {
    UpperCase = 1,         // A to Z
    Letters = 2,           // A to Z, then a to z
    LettersAndDigits = 3,  // A to Z, a to z, 0 to 9
    Printable = 4,         // codes 32 to 126: the space and "!" to "~"
};

// The characters of a set, in the order a draw picks them.
std::string_view CharactersOf(CharacterSet set);

// The length a field text gives: an optional "+" and digits, naming a whole number
// from MinPasswordLength to MaxPasswordLength. Anything else (also an empty text)
// gives none.
std::optional<int> PasswordLengthFrom(std::string_view text);

// `count` passwords of `length` characters of `set`. None when the random source
// cannot be used or the length is outside its range.
std::optional<std::vector<std::string>> GeneratePasswords(int count, CharacterSet set, int length);

// `count` passwords of `length` bytes, each drawn on its own from `characters` (one
// byte each, at least one). None when the random source cannot be used.
std::optional<std::vector<std::string>> GeneratePasswordsFrom(std::string_view characters, int count, int length);

}  // namespace entry_aids
