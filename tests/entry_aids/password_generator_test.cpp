/*
 * Checks the character sets, the reading of a length from text, and the passwords drawn from both.
 * The draws are random, so the tests check properties that hold for any result (count, length,
 * allowed characters) or frequencies over thousands of draws. Refusal is reported as an empty
 * optional, both for a bad length text and for a bad request to GeneratePasswords.
 */
#include "entry_aids/password_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using entry_aids::CharacterSet;
using entry_aids::CharactersOf;
using entry_aids::GeneratePasswords;
using entry_aids::PasswordLengthFrom;

// The tests that loop over the sets see just what is listed here, so a new set has to be added to
// be covered.
constexpr CharacterSet AllSets[] = {CharacterSet::UpperCase, CharacterSet::Letters, CharacterSet::LettersAndDigits,
                                    CharacterSet::Printable};

// Each of the first three sets begins with the one before it: capitals, then small letters, then
// digits. The last set follows the character codes instead.
TEST(CharacterSetTest, HoldsItsCharactersInDrawOrder) {
    EXPECT_EQ(CharactersOf(CharacterSet::UpperCase), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(CharactersOf(CharacterSet::Letters), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(CharactersOf(CharacterSet::LettersAndDigits),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    // The space belongs to the last set: 95 characters, codes 32 to 126.
    const std::string_view printable = CharactersOf(CharacterSet::Printable);
    // The size is asserted before the loop, so i stays below 95 and 32 + i ends at 126, which fits
    // a char of either sign.
    ASSERT_EQ(printable.size(), 95u);
    for (std::size_t i = 0; i < printable.size(); ++i) EXPECT_EQ(printable[i], static_cast<char>(32 + i));
}

// An empty length means that the text is refused.
struct LengthCase {
    const char* text;
    std::optional<int> length;
};

class PasswordLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PasswordLengthTest, AcceptsWholeNumbersFromOneToTwenty) {
    EXPECT_EQ(PasswordLengthFrom(GetParam().text), GetParam().length) << '"' << GetParam().text << '"';
}

// One plus sign may lead, and the value counts rather than the number of digits, so a long run of
// zeros before 7 is still 7. Spaces, a minus or a misplaced plus refuse the whole text. 4294967297
// is 2 to the power 32 plus 1, so in 32 bits it would wrap to 1 and look valid.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasswordLengthTest,
    ::testing::Values(LengthCase{"1", 1}, LengthCase{"10", 10}, LengthCase{"20", 20}, LengthCase{"+5", 5},
                      LengthCase{"05", 5}, LengthCase{"+20", 20}, LengthCase{"0", std::nullopt},
                      LengthCase{"21", std::nullopt}, LengthCase{"99", std::nullopt}, LengthCase{"", std::nullopt},
                      LengthCase{"+", std::nullopt}, LengthCase{"++", std::nullopt}, LengthCase{"5+", std::nullopt},
                      LengthCase{"1+2", std::nullopt}, LengthCase{"-1", std::nullopt},
                      LengthCase{" 5", std::nullopt}, LengthCase{"a", std::nullopt},
                      LengthCase{"00000000000000000000007", 7},
                      // Far past the range, never wrapping round into it.
                      LengthCase{"4294967297", std::nullopt}, LengthCase{"99999999999999999999999", std::nullopt}));

TEST(GeneratePasswordsTest, MakesTheCountOfTheLengthFromTheSet) {
    for (CharacterSet set : AllSets) {
        const std::string_view characters = CharactersOf(set);
        for (int count : {1, 5, 10}) {
            for (int length : {1, 12, 20}) {
                std::optional<std::vector<std::string>> passwords = GeneratePasswords(count, set, length);
                // Reading through an empty optional is undefined, so this has to stop the test
                // before the size is read.
                ASSERT_TRUE(passwords.has_value());
                ASSERT_EQ(passwords->size(), static_cast<std::size_t>(count));
                for (const std::string& password : *passwords) {
                    EXPECT_EQ(password.size(), static_cast<std::size_t>(length)) << password;
                    // Finding no character outside the set means that all of them belong to it.
                    EXPECT_EQ(password.find_first_not_of(characters), std::string::npos) << password;
                }
            }
        }
    }
}

TEST(GeneratePasswordsTest, RefusesLengthsOutsideTheRange) {
    for (int length : {0, -1, 21, 99}) {
        EXPECT_FALSE(GeneratePasswords(1, CharacterSet::UpperCase, length).has_value()) << length;
    }
    // A negative count is refused, but a count of 0 is a valid request: the optional holds a
    // value, and that value is an empty list.
    EXPECT_FALSE(GeneratePasswords(-1, CharacterSet::UpperCase, 10).has_value());
    std::optional<std::vector<std::string>> none = GeneratePasswords(0, CharacterSet::UpperCase, 10);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// 20000 draws per set: a character that can be drawn is missing with a chance below
// 1e-90, and each character's share stays far inside half to twice its due, so these
// checks never fail by chance; a set with unreachable or doubled characters fails them.
TEST(GeneratePasswordsTest, EveryCharacterOfASetIsDrawnAboutEquallyOften) {
    for (CharacterSet set : AllSets) {
        const std::string_view characters = CharactersOf(set);
        // 1000 passwords of 20 characters give the 20000 draws on which the limits below rest.
        std::optional<std::vector<std::string>> passwords = GeneratePasswords(1000, set, 20);
        ASSERT_TRUE(passwords.has_value());
        std::map<char, int> seen;
        for (const std::string& password : *passwords) {
            for (char c : password) ++seen[c];
        }
        // The expected count depends on the size of the set. With 26 characters it is about 769,
        // so 385 to 1538 pass; with 95 it is about 211, so 106 to 421 pass.
        const double due = 20000.0 / static_cast<double>(characters.size());
        // The map holds just the characters that were drawn, so a smaller size means that one
        // never came up. The loop below could not notice that, as it visits only those seen.
        ASSERT_EQ(seen.size(), characters.size()) << static_cast<int>(set);
        for (const auto& [c, times] : seen) {
            EXPECT_GT(times, due / 2) << "'" << c << "' in set " << static_cast<int>(set);
            EXPECT_LT(times, due * 2) << "'" << c << "' in set " << static_cast<int>(set);
        }
    }
}

TEST(GeneratePasswordsTest, ASpaceMayStandFirstOrLast) {
    // 5000 passwords: no leading or no trailing space has a chance below 1e-22.
    std::optional<std::vector<std::string>> passwords = GeneratePasswords(5000, CharacterSet::Printable, 20);
    ASSERT_TRUE(passwords.has_value());
    // One password with a space at the end in question is enough for each flag. With 95 characters
    // about 5000 / 95, or 53, are expected at either end, while trimming the result would leave
    // none.
    bool first = false;
    bool last = false;
    for (const std::string& password : *passwords) {
        first = first || password.front() == ' ';
        last = last || password.back() == ' ';
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(last);
}

TEST(GeneratePasswordsTest, EveryPressDrawsAfresh) {
    // Two equal passwords of 20 characters from 62 would have a chance of 1e-36.
    std::optional<std::vector<std::string>> one = GeneratePasswords(1, CharacterSet::LettersAndDigits, 20);
    std::optional<std::vector<std::string>> two = GeneratePasswords(1, CharacterSet::LettersAndDigits, 20);
    ASSERT_TRUE(one.has_value() && two.has_value());
    EXPECT_NE(one->front(), two->front());
    std::optional<std::vector<std::string>> ten = GeneratePasswords(10, CharacterSet::LettersAndDigits, 20);
    ASSERT_TRUE(ten.has_value());
    // Within one call, the later passwords are each compared with the first, which would show a
    // single draw copied into all ten places.
    for (std::size_t i = 1; i < ten->size(); ++i) EXPECT_NE((*ten)[i], (*ten)[0]);
}

}  // namespace
