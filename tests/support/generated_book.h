#pragma once
// Large generated books for the tests that hold the fast paths against straightforward
// reference code: field texts that reach the corners of the compare rule (empty and
// missing fields, letter case, long shared beginnings, bytes above 127, a zero byte
// inside a text) and many records that compare equal on one field.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/card_record.h"

namespace testing_support {

inline std::string GeneratedText(std::mt19937& random) {
    static const std::vector<std::string> common = {"Bank", "bank", "BANK", "Shop", "shop list", "[x]", "_u",
                                                    "www.example.com/a", "www.example.com/b", "www.example.co",
                                                    "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", " ", "\x80", "z"};
    switch (random() % 8) {
        case 0: return "";
        case 1:
        case 2: return common[random() % common.size()];
        case 3: return std::string("ab\0", 3) + static_cast<char>('a' + random() % 3);
        default: {
            static const char letters[] = "aAbBcCzZ09 -[_\x80\xE9";
            std::string text = random() % 2 ? "www.example." : "";
            const std::size_t length = 1 + random() % 20;
            for (std::size_t i = 0; i < length; ++i) text += letters[random() % (sizeof letters - 1)];
            return text;
        }
    }
}

// Mostly ten fields; now and then fewer (as an old file may hold) or more. The Date is
// drawn from few values, and is missing from a few records.
inline std::vector<std::string> GeneratedFields(std::mt19937& random) {
    std::size_t count = core::CardFieldCount;
    if (random() % 16 == 0) count = random() % 12;
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < count; ++i) fields.push_back(GeneratedText(random));
    if (!fields.empty() && random() % 32 != 0) fields[0] = "9" + std::to_string(random() % 10) + "/01/0" + std::to_string(1 + random() % 3);
    return fields;
}

// `count` records, serial numbers 1 to count in the order made.
inline std::vector<std::unique_ptr<core::CardRecord>> GeneratedRecords(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::unique_ptr<core::CardRecord>> records;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<core::CardRecord>();
        record->Fields = GeneratedFields(random);
        record->SerialNumber = i + 1;
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace testing_support
