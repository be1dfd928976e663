#pragma once
// One card of a book: ten text fields addressed by index, plus a serial number that
// orders records whose compared fields are equal. An empty string is an absent field.
// A plain value: the book gives the serial number (see CardFile).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The field catalogue.
enum FieldIndex : int {
    DateField = 0,
    LockedDestinationField = 1,
    TypeField = 2,
    CategoryField = 3,
    UserNameField = 4,
    Password1Field = 5,
    Password2Field = 6,
    Password3Field = 7,
    ExpiryField = 8,
    NotesField = 9,
};
inline constexpr int CardFieldCount = 10;

// Column title and report heading of a field; empty for an index outside the catalogue.
std::string FieldName(int index);

// The most characters a field takes from the user: the Date's stored form, the Notes'
// page, one line for every other field.
std::size_t FieldTextLimit(int index);

struct CardRecord {
    // Makes an empty field list with room for `room` entries, without a serial number.
    explicit CardRecord(std::size_t room = CardFieldCount);

    // Entry i is field i; the vector's size is the number of entries the record has.
    std::vector<std::string> Fields;
    int32_t SerialNumber = 0;  // 0: none given yet

    bool HasField(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < Fields.size();
    }
    // The field's text, or the empty text when the record lacks the field.
    const std::string& Field(int index) const;
};

}  // namespace core
