// Search by canonical equivalence: a precomposed accent and a letter with a combining
// accent are the same text to the search, in either direction, while the stored text
// and the byte positions the windows select by are the stored ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/card_file.h"
#include "finding/canonical_text.h"
#include "finding/search.h"

namespace {

// The two spellings differ in length, 5 bytes here and 6 in the decomposed form, so a match's
// length shows which one was stored.
const std::string Composed = "caf\xC3\xA9";       // café, é as one character
const std::string Decomposed = "cafe\xCC\x81";    // café, e and a combining acute
const std::string AngstromSign = "\xE2\x84\xAB";  // Å as the Angstrom sign, NFC Å

TEST(CanonicalSearch, MatchesWhateverFormEitherSideUses) {
    struct Case {
        const char* what;
        std::string text;
        std::string find;
        std::size_t from;
        bool found;
        // Both count bytes of the stored text, not of the text searched for. Composed found in the
        // decomposed text gives 3 for "Le " and a length of 6, though the search text has 5 bytes.
        std::size_t position, length;
    };
    // Case is ignored for a to z alone: the capital E with its accent composes to a different
    // character from the small one, so it is not found. The search from byte 1 starts inside the
    // first word and must go on to the second, at 6 bytes plus a space, 7. The literal with the
    // invalid byte is split because the c and d after it would be read as more hexadecimal digits.
    const Case cases[] = {
        {"composed in decomposed", "Le " + Decomposed + " noir", Composed, 0, true, 3, 6},
        {"decomposed in composed", "Le " + Composed + " noir", Decomposed, 0, true, 3, 5},
        {"capitals of a to z", "LE CAF\xC3\xA9", Decomposed, 0, true, 3, 5},
        {"an accented capital keeps its case", "LE CAFE\xCC\x81", Composed, 0, false, 0, 0},
        {"a singleton's composed form", "x" + AngstromSign, "\xC3\x85", 0, true, 1, 3},
        {"a base letter alone is not the accented one", Decomposed, "cafe", 0, false, 0, 0},
        {"a mark alone does not match inside a character", Composed, "\xCC\x81", 0, false, 0, 0},
        {"from after the first hit", Decomposed + " " + Composed, Composed, 1, true, 7, 5},
        {"ascii as before", "First Bank", "bank", 0, true, 6, 4},
        {"ascii from a later byte", "bank bank", "BANK", 1, true, 5, 4},
        {"nothing past the end", Composed, Composed, 5, false, 0, 0},
        {"invalid UTF-8 is compared byte by byte", "ab\xFF" "cd", "\xFF" "C", 0, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The search text has to be folded beforehand; the searched text is passed as it is
        // stored.
        const auto match = finding::FindCanonical(c.text, c.from, finding::CanonicalFolded(c.find));
        ASSERT_EQ(match.has_value(), c.found);
        // A case that expects no match has no position or length to compare.
        if (!c.found) continue;
        EXPECT_EQ(match->position, c.position);
        EXPECT_EQ(match->length, c.length);
    }
}

TEST(CanonicalSearch, BookSearchFindsEitherFormAndKeepsWhatIsStored) {
    // The records are Bakery at 0, the decomposed name at 1 and the composed one at 2, so either
    // search must skip the first and find the other two in that order.
    core::CardFile book(false, false, 1);
    for (const std::string& destination : {std::string("Bakery"), Decomposed + " du coin", "Le " + Composed}) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = {"24/01/31", destination, "", "", "", "", "", "", "", ""};
        ASSERT_EQ(book.Insert(record, book.Records.Count()), core::InsertResult::Inserted);
    }
    for (const std::string& find : {Composed, Decomposed}) {
        // These are both the starting point and the result: a search begins where they stand and
        // leaves the match in them.
        int record = 0, field = 0, position = 0;
        ASSERT_TRUE(finding::FindAll(book, find, record, field, position));
        EXPECT_EQ(record, 1);
        EXPECT_EQ(position, 0);
        // Without this step the next search would find the same match again. From byte 1 of record
        // 1 there is no further match, so it goes on to record 2, where "Le " puts it at 3.
        ++position;
        ASSERT_TRUE(finding::FindAll(book, find, record, field, position));
        EXPECT_EQ(record, 2);
        EXPECT_EQ(position, 3);
    }
    // The search must leave the decomposed bytes as they were entered.
    EXPECT_EQ(book.Records.At(1).Field(1), Decomposed + " du coin");
    // The plain letters differ in case and the accented one does not, so these are the same; the
    // next line has a capital accented letter and must not be.
    EXPECT_TRUE(finding::SameIgnoringCase(Composed, "CAFe\xCC\x81"));
    EXPECT_FALSE(finding::SameIgnoringCase(Composed, "CAFE\xCC\x81"));
    EXPECT_EQ(finding::FindIgnoringCase("Le " + Decomposed, Composed), 3);
}

// Plain ASCII texts against the rule itself: a..z match A..Z, every other byte only
// itself, first match at or after `from`. Texts of a few letters in both cases, digits
// and punctuation, so that near misses and overlapping matches are common.
TEST(CanonicalSearch, AsciiMatchesAsTheFoldingRuleSays) {
    // The four signs stand next to the letter ranges: @ before A, [ after Z, ` before a and {
    // after z. The pairs @ and `, and [ and {, differ by the same bit as a letter's two cases, so
    // a fold that just flipped that bit would match them wrongly.
    const std::string alphabet = "aAbB[{@`1 ";
    // The seed is fixed, so a failing round comes back on each run.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a short
        // period.
        return (seed >> 16) % below;
    };
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (int round = 0; round < 4000; ++round) {
        // The text has 0 to 39 characters and may be empty; the search text has 1 to 3 and never
        // is.
        std::string text(next(40), ' '), find(1 + next(3), ' ');
        for (char& c : text) c = alphabet[next(static_cast<uint32_t>(alphabet.size()))];
        for (char& c : find) c = alphabet[next(static_cast<uint32_t>(alphabet.size()))];
        // Goes from 0 to one past the text's size, so a start beyond the end is tried too.
        const std::size_t from = next(static_cast<uint32_t>(text.size()) + 2);
        std::optional<std::size_t> expected;
        // The plain search that serves as the reference. It stops at the first match, and a start
        // too near the end or beyond it leaves the result empty.
        for (std::size_t i = from; !expected && i + find.size() <= text.size(); ++i) {
            std::size_t k = 0;
            while (k < find.size() && fold(text[i + k]) == fold(find[k])) ++k;
            if (k == find.size()) expected = i;
        }
        SCOPED_TRACE("text \"" + text + "\" find \"" + find + "\" from " + std::to_string(from));
        const auto match = finding::FindCanonical(text, from, finding::CanonicalFolded(find));
        ASSERT_EQ(match.has_value(), expected.has_value());
        if (match) {
            EXPECT_EQ(match->position, *expected);
        }
    }
}

// ASCII texts end to end, searched in one pass, against each text searched alone: a
// match counts only inside one text.
TEST(CanonicalSearch, TextsEndToEndFindOnlyWhatOneTextHolds) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        const char* find;
        bool found;
    };
    // In "a crossing one, then one inside a later text" the joined text is xabcdabcd with ends 3
    // and 9. The match at 1 to 5 crosses 3 and does not count, but the one at 5 to 9 lies inside
    // the second text. In "crossings only" the same letters have ends 3, 7 and 9, and both matches
    // cross an end.
    const Case cases[] = {
        {"across two texts", {"xab", "cdy"}, "abcd", false},
        {"the first part alone", {"xab", "cdy"}, "AB", true},
        {"the second part alone", {"xab", "cdy"}, "cD", true},
        {"across an empty text", {"ab", "", "cd"}, "abcd", false},
        {"across three texts", {"a", "b", "c"}, "abc", false},
        {"a text that is the whole find", {"ab", "c", "abc"}, "ABC", true},
        {"a crossing one, then one inside a later text", {"xab", "cdabcd"}, "abcd", true},
        {"crossings only", {"xab", "cdab", "cd"}, "abcd", false},
        {"at the very end", {"", "q", "", "zz"}, "Z", true},
        {"longer than every text", {"abc", "abc"}, "abcabc", false},
        {"no text", {}, "a", false},
        {"empty texts", {"", ""}, "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string joined;
        std::vector<std::size_t> ends;
        for (const std::string& text : c.texts) {
            joined += text;
            // An end is the offset just past its text, so an empty text repeats the one before:
            // ab, an empty text and cd give 2, 2 and 4.
            ends.push_back(joined.size());
        }
        EXPECT_EQ(finding::AnyAsciiTextHolds(joined, ends, finding::CanonicalFolded(c.find)), c.found);
    }
    // Few letters, so that matches across texts are common.
    std::mt19937 random(7);
    const std::string alphabet = "aAbB1 ";
    for (int round = 0; round < 4000; ++round) {
        // Up to five texts of up to five characters each, against a search text of one to four, so
        // empty lists, empty texts and texts shorter than the search all occur.
        std::vector<std::string> texts(random() % 6);
        std::string joined, find(1 + random() % 4, ' ');
        std::vector<std::size_t> ends;
        for (std::string& text : texts) {
            text.resize(random() % 6);
            for (char& c : text) c = alphabet[random() % alphabet.size()];
            joined += text;
            ends.push_back(joined.size());
        }
        for (char& c : find) c = alphabet[random() % alphabet.size()];
        const std::string folded = finding::CanonicalFolded(find);
        // The expected answer comes from searching each text alone with FindCanonical, which the
        // test before checks against the plain rule. A match made by joining the texts cannot
        // appear there.
        const bool expected = std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return finding::FindCanonical(text, 0, folded).has_value();
        });
        SCOPED_TRACE("\"" + joined + "\" find \"" + find + "\"");
        ASSERT_EQ(finding::AnyAsciiTextHolds(joined, ends, folded), expected);
    }
}

}  // namespace
