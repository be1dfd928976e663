#include "platform/ui/list_order.h"

#include <gtest/gtest.h>

namespace {

TEST(ListOrder, IgnoresTheCaseOfAToZOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    const Case cases[] = {
        {"apple", "Banana", true},
        {"Banana", "apple", false},
        {"b", "B", false},  // equal: neither goes first
        {"B", "b", false},
        {"ab", "abc", true},
        {"", "a", true},
        {"z", "_", true},  // folded to capitals, as the book's own compare rule does
        {"\u00e9", "f", false},  // beyond a to z: by character
        {"\u00e9", "\u00c9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(platform::ListOrderBefore(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.before);
    }
    EXPECT_EQ(platform::InListOrder({"bank", "Card", "BANK", "online", "Bank"}),
              (QStringList{"bank", "BANK", "Bank", "Card", "online"}));
    EXPECT_EQ(platform::ListOrderPosition({"apple", "Banana"}, "APPLE"), 1);
}

}  // namespace
