/*
 * Looks up a field's name, length limit or text by index, and answers an index outside the
 * catalogue with a fallback value instead of an error.
 */
#include "core/card_record.h"

namespace core {

std::string FieldName(int index) {
    static const char* const names[CardFieldCount] = {
        "Date",       "Locked Destination", "Type",       "Category", "User Name",
        "Password 1", "Password 2",         "Password 3", "Expiry",   "Notes"};
    if (index < 0 || index >= CardFieldCount) return {};
    return names[index];
}

std::size_t FieldTextLimit(int index) {
    if (index == DateField) return 8;
    return index == NotesField ? 4095 : 78;
}

CardRecord::CardRecord(std::size_t room) {
    Fields.reserve(room);
}

const std::string& CardRecord::Field(int index) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string absent;
    return HasField(index) ? Fields[static_cast<std::size_t>(index)] : absent;
}

}  // namespace core
