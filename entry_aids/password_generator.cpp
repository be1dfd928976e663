/*
 * Builds random passwords from a string of candidate characters and reads a length given as text.
 * GeneratePasswords limits the length and turns a set into its characters through CharactersOf;
 * GeneratePasswordsFrom draws from them with libsodium and also takes a caller's own characters.
 * Bad input, or a random source that cannot be set up, gives an empty optional.
 */
#include "entry_aids/password_generator.h"

#include <sodium.h>

#include <cstdint>

namespace entry_aids {

namespace {

std::string Codes(char first, char last) {
    std::string codes;
    // `last` must be below the greatest char value, or ++c could not step past it; '~' (126) still
    // leaves room.
    for (char c = first; c <= last; ++c) codes.push_back(c);
    return codes;
}

}  // namespace

std::string_view CharactersOf(CharacterSet set) {
    // Static, because the views handed out must outlive the call. The order matters: each of the
    // next two sets is built from the one before.
    static const std::string upper = Codes('A', 'Z');
    static const std::string letters = upper + Codes('a', 'z');
    static const std::string lettersAndDigits = letters + Codes('0', '9');
    static const std::string printable = Codes(' ', '~');
    switch (set) {
        case CharacterSet::UpperCase: return upper;
        case CharacterSet::Letters: return letters;
        case CharacterSet::LettersAndDigits: return lettersAndDigits;
        case CharacterSet::Printable: break;
    }
    return printable;
}

std::optional<int> PasswordLengthFrom(std::string_view text) {
    // One sign is dropped: "+8" gives 8, while "+" and "++8" give none.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Past the top nothing more is added, so long texts cannot overflow.
        if (value <= MaxPasswordLength) value = value * 10 + (c - '0');
    }
    // "007" gives 7 and "0" none. "999" stops growing at 99, which is still above the top and so
    // refused.
    if (value < MinPasswordLength || value > MaxPasswordLength) return std::nullopt;
    return value;
}

std::optional<std::vector<std::string>> GeneratePasswords(int count, CharacterSet set, int length) {
    if (length < MinPasswordLength || length > MaxPasswordLength) return std::nullopt;
    return GeneratePasswordsFrom(CharactersOf(set), count, length);
}

std::optional<std::vector<std::string>> GeneratePasswordsFrom(std::string_view characters, int count, int length) {
    if (characters.empty() || count < 0 || length < 0) return std::nullopt;
    // sodium_init answers 1 when it has already run, so only a negative answer is a failure and
    // repeated calls do no harm.
    if (sodium_init() < 0) return std::nullopt;
    std::vector<std::string> passwords;
    passwords.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        std::string password;
        for (int i = 0; i < length; ++i) {
            // A uniform draw over the set itself: every character is equally likely.
            password.push_back(characters[randombytes_uniform(static_cast<uint32_t>(characters.size()))]);
        }
        passwords.push_back(std::move(password));
    }
    return passwords;
}

}  // namespace entry_aids
