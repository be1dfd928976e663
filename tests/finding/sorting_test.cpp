/*
 * Inserts four cards in an order that is not sorted by user, sorts the book by User Name through
 * ApplySortField, and checks the stored option, the book's key rule and the resulting order of the
 * dates.
 */
#include "finding/sorting.h"

#include <gtest/gtest.h>

#include "core/book_options.h"
#include "core/card_file.h"

namespace {

std::unique_ptr<core::CardRecord> Record(const char* date, const char* user) {
    auto record = std::make_unique<core::CardRecord>();
    // The list must have its full length before the next lines index into it; the fields not set
    // here stay empty.
    record->Fields.assign(core::CardFieldCount, std::string());
    record->Fields[core::DateField] = date;
    record->Fields[core::UserNameField] = user;
    return record;
}

TEST(ApplySortField, OrdersByTheFieldAloneKeepingTiesInSerialOrder) {
    core::CardFile book(true, false, 1);
    book.SetSerialTieBreak(true);
    book.SetKeyRange(0, 0);
    // The two equal names stand at places 1 and 3, so a sort that reordered ties would swap
    // 95/12/31 and 96/01/01.
    for (auto [date, user] : {std::pair{"95/12/31", "bob"}, {"01/05/02", ""}, {"96/01/01", "Bob"}, {"97/02/02", "alice"}}) {
        auto record = Record(date, user);
        ASSERT_EQ(book.Insert(record), core::InsertResult::Inserted);
    }
    finding::ApplySortField(book, core::UserNameField);

    EXPECT_EQ(core::CurrentOptions().SortField, core::UserNameField);
    EXPECT_EQ(book.Rule().KeyStart, core::UserNameField);
    EXPECT_EQ(book.Rule().KeyEnd, 0);
    std::vector<std::string> dates;
    for (int i = 0; i < book.Records.Count(); ++i) dates.push_back(book.Records.At(i).Field(core::DateField));
    // Empty first; "bob" and "Bob" are equal texts and keep the order they were made in.
    EXPECT_EQ(dates, (std::vector<std::string>{"01/05/02", "97/02/02", "95/12/31", "96/01/01"}));
}

}  // namespace
