/*
 * Turns a command line operand into the zero-based index of one record. Digits are checked against
 * the record count; other text is compared with each record's Locked Destination in one pass over
 * the book. PickRecord sets status on each path that answers nothing, and OpenAtRecord puts the
 * opening of the book before it. An index stays good while no record is added, removed or moved.
 */
#include "cli/record_pick.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "finding/search.h"

namespace cli {

namespace {

// all_of holds for an empty text, hence the first test. A sign is no digit, so "-1" counts as
// text.
bool IsNumber(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<int> OperandNumber(const std::string& operand) {
    if (!IsNumber(operand)) return std::nullopt;
    // Leading zeros do not count: "007" gives 7. "000" and the seven digits of "1234567" give 0,
    // and the limit of six keeps std::stoi within an int.
    const std::size_t digits = operand.find_first_not_of('0');
    const bool inRange = digits != std::string::npos && operand.size() - digits <= 6;
    return inRange ? std::stoi(operand) : 0;
}

int NoRecordNumbered(Context& context, const std::string& operand, int count) {
    return context.fail("there is no record " + operand + " (the book holds " + std::to_string(count) + ")");
}

std::optional<int> PickRecord(Context& context, const core::CardFile& book, const std::string& operand, int& status) {
    const int count = book.Records.Count();
    if (std::optional<int> number = OperandNumber(operand)) {
        if (*number < 1 || *number > count) {
            status = NoRecordNumbered(context, operand, count);
            return std::nullopt;
        }
        return *number - 1;
    }
    // Drops a single "=", so "=42" looks for the text 42 instead of record 42.
    const std::string text = operand.rfind('=', 0) == 0 ? operand.substr(1) : operand;
    if (text.empty()) {
        status = context.usage("a record is given by its number or its Locked Destination");
        return std::nullopt;
    }
    std::vector<int> exact, holding;
    for (int i = 0; i < count; ++i) {
        const std::string& destination = book.Records.At(i).Field(core::LockedDestinationField);
        if (finding::SameIgnoringCase(destination, text)) exact.push_back(i);
        else if (finding::FindIgnoringCase(destination, text) >= 0) holding.push_back(i);
    }
    // One exact match settles it even when others hold the text: "mail" picks "Mail" although
    // "Webmail" is there too.
    const std::vector<int>& found = exact.empty() ? holding : exact;
    if (found.size() == 1) return found.front();
    status = ExitFailure;
    if (found.empty()) {
        context.fail("no record's Locked Destination is or holds \"" + text + "\"");
        return std::nullopt;
    }
    std::string list = "\"" + text + "\" fits " + std::to_string(found.size()) + " records; give one's number:";
    for (int index : found) {
        list += "\n  " + std::to_string(index + 1) + "\t" + book.Records.At(index).Field(core::LockedDestinationField);
    }
    context.fail(list);
    return std::nullopt;
}

std::optional<int> OpenAtRecord(Context& context, BookSession& session, const std::string& operand, bool forChange,
                                int& status) {
    if (!session.open(forChange)) {
        status = ExitFailure;
        return std::nullopt;
    }
    return PickRecord(context, session.book(), operand, status);
}

const core::CardRecord& RecordToRead(BookSession& session, int index) {
    return std::as_const(session.book()).Records.At(index);
}

std::string RecordLabel(int index, const core::CardRecord& record) {
    return "record " + std::to_string(index + 1) + " (" + record.Field(core::LockedDestinationField) + ")";
}

}  // namespace cli
