#include "core/book_options.h"

#include "core/core_state.h"
#include "platform/stream.h"

namespace core {

namespace {
constexpr std::size_t DdMmYy = 0;
constexpr std::size_t MmDdYy = 1;
constexpr std::size_t YyMmDd = 2;

// A word beyond the end of a short file reads as 0.
int16_t ReadWordOrZero(platform::InStream& in) {
    int16_t value = 0;
    return in.readS16(value) ? value : 0;
}

// The format a loaded file chooses; with no state set the default stays.
int16_t LoadedDateFormat(const std::array<int16_t, 3>& states) {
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

BookOptions ReadOptions(platform::InStream& in) {
    BookOptions options;
    int16_t marker = 0;
    if (!in.readS16(marker) || marker != OptionsMarker) return options;
    for (int16_t& state : options.DateFormatStates) state = ReadWordOrZero(in);
    options.PasswordCheckState = ReadWordOrZero(in);
    options.SortField = ReadWordOrZero(in);
    const BookOptions defaults;
    for (std::size_t column = 0; column < options.ColumnFieldsOption.size(); ++column) {
        int16_t field = ReadWordOrZero(in);
        // Only a damaged file holds another value; as an index it would name no field.
        options.ColumnFieldsOption[column] =
            (field >= 0 && field <= LastColumnField) ? field : defaults.ColumnFieldsOption[column];
    }
    options.DateFormat = LoadedDateFormat(options.DateFormatStates);
    return options;
}

void LoadOptions() {
    platform::InStream in;
    CurrentOptions() = in.open(OptionsFileName) ? ReadOptions(in) : BookOptions{};
}

void SaveOptions() {
    const BookOptions& options = CurrentOptions();
    platform::OutStream out;
    if (!out.create(OptionsFileName)) return;
    out.writeS16(OptionsMarker);
    for (int16_t state : options.DateFormatStates) out.writeS16(state);
    out.writeS16(options.PasswordCheckState);
    out.writeS16(options.SortField);
    for (int16_t field : options.ColumnFieldsOption) out.writeS16(field);
    out.commit();
}

}  // namespace core
