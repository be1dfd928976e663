#include "platform/letter_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CompareCase {
    std::string a;
    std::string b;
    int expected;
};

// Only a..z fold; a text that starts another sorts first; bytes compare unsigned.
TEST(LetterCase, CompareFoldsOnlyTheLettersAToZ) {
    const CompareCase cases[] = {
        {"abc", "ABC", 0},
        {"", "", 0},
        {"", "a", -1},
        {"ab", "abc", -1},
        {"a_", "A^", 1},                      // '_' after '^': neither folds
        {"[", "a", 1},                        // 'a' sorts as 'A', before '['
        {"\xE9", "\xC9", 1},                  // accented letters keep their case
        {"z", "\x80", -1},                    // unsigned bytes: 0x80 after 'Z'
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(platform::CompareFolded(c.a, c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(platform::CompareFolded(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
    EXPECT_EQ(platform::FoldedText("Caf\xC3\xA9 mix-42"), "CAF\xC3\xA9 MIX-42");
    EXPECT_EQ(platform::FoldedLetter(u'q'), u'Q');
    EXPECT_EQ(platform::FoldedLetter(u'\u00E9'), u'\u00E9');
}

}  // namespace
