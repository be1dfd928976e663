#include "cli/record_pick.h"

#include <algorithm>

namespace cli {

std::optional<int> OpenAtRecord(Context& context, BookSession& session, const std::string& operand, bool forChange,
                                int& status) {
    if (!session.open(forChange)) {
        status = ExitFailure;
        return std::nullopt;
    }
    const core::CardFile& book = session.book();
    const std::string& text = operand;
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        status = context.usage("\"" + text + "\" is not a record number");
        return std::nullopt;
    }
    const int number = std::stoi(text);
    if (number < 1 || number > book.Records.Count()) {
        status = context.fail("there is no record " + text + " (the book holds " +
                              std::to_string(book.Records.Count()) + ")");
        return std::nullopt;
    }
    return number - 1;
}

}  // namespace cli
