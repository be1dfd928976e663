/*
 * Reads and writes the options file and turns the three radio states into one date format. Loading
 * parses into a fresh BookOptions that replaces the current one whole, even when the outcome is
 * damage. Reader and writer go through the same words in the same order, so they must change
 * together.
 */
#include "core/book_options.h"

#include "core/core_state.h"
#include "platform/stream.h"

namespace core {

namespace {
// Positions in DateFormatStates, not DateFormat values: "DD/MM/YY" is position 0 but format 2.
constexpr std::size_t DdMmYy = 0;
constexpr std::size_t MmDdYy = 1;
constexpr std::size_t YyMmDd = 2;

// A word beyond the end of a short file reads as 0.
int16_t ReadWordOrZero(platform::InStream& in, bool& damaged) {
    int16_t value = 0;
    if (in.readS16(value)) return value;
    damaged = true;
    return 0;
}

// The format a loaded file chooses; with no state set the default stays.
int16_t LoadedDateFormat(const std::array<int16_t, 3>& states) {
    // ChosenDateFormat alone would answer 0 for the states 0, 0, 0; here they give 1.
    if (states[MmDdYy] != 1 && states[DdMmYy] != 1 && states[YyMmDd] != 1) return 1;
    return ChosenDateFormat(states);
}
}  // namespace

BookOptions& CurrentOptions() { return platform::BoundPart<CoreState>().options; }

int16_t ChosenDateFormat(const std::array<int16_t, 3>& dateFormatStates) {
    if (dateFormatStates[MmDdYy] == 1) return 1;
    if (dateFormatStates[DdMmYy] == 1) return 2;
    return 0;
}

platform::FileReading<BookOptions> ReadOptions(platform::InStream& in) {
    platform::FileReading<BookOptions> read;
    BookOptions& options = read.value;
    int16_t marker = 0;
    // Returning before any other word is read leaves every option at its default.
    if (!in.readS16(marker) || marker != OptionsMarker) {
        read.outcome.status = platform::FileStatus::Damaged;
        return read;
    }
    bool damaged = false;
    for (int16_t& state : options.DateFormatStates) state = ReadWordOrZero(in, damaged);
    options.PasswordCheckState = ReadWordOrZero(in, damaged);
    options.SortField = ReadWordOrZero(in, damaged);
    const BookOptions defaults;
    for (std::size_t column = 0; column < options.ColumnFieldsOption.size(); ++column) {
        // A missing word reads as 0, which is in range, so a short file gives field 0 here and not
        // the column's default.
        int16_t field = ReadWordOrZero(in, damaged);
        // Only a damaged file holds another value; as an index it would name no field.
        if (field < 0 || field > LastColumnField) {
            damaged = true;
            field = defaults.ColumnFieldsOption[column];
        }
        options.ColumnFieldsOption[column] = field;
    }
    // Must follow the reading of the states, since the file does not hold this value.
    options.DateFormat = LoadedDateFormat(options.DateFormatStates);
    if (damaged) read.outcome.status = platform::FileStatus::Damaged;
    return read;
}

platform::FileOutcome LoadOptions() {
    platform::FileReading<BookOptions> read = platform::ReadFile<BookOptions>(OptionsFileName, ReadOptions);
    CurrentOptions() = read.value;
    return read.outcome;
}

platform::FileOutcome SaveOptions() {
    const BookOptions& options = CurrentOptions();
    platform::OutStream out;
    if (!out.create(OptionsFileName)) return platform::WriteOutcome(OptionsFileName, out, false);
    out.writeS16(OptionsMarker);
    for (int16_t state : options.DateFormatStates) out.writeS16(state);
    out.writeS16(options.PasswordCheckState);
    out.writeS16(options.SortField);
    for (int16_t field : options.ColumnFieldsOption) out.writeS16(field);
    // Commits only after all nine words: the marker, three states, the password check, the sort
    // field and three columns.
    return platform::WriteOutcome(OptionsFileName, out, out.commit());
}

}  // namespace core
