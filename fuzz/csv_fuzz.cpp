// The CSV reader and the import plan on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/csv.h"
#include "exchange/csv_import.h"
#include "platform/text_codec.h"

// Feeds the same bytes to the CSV reader and to the import planner and aborts when a result breaks
// a rule. A table with an error must hold no rows, all rows must be equally wide, and planned
// records must fit the field limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const exchange::CsvTable table = exchange::ReadCsv(bytes);
    if (table.error && !table.rows.empty()) std::abort();
    for (const exchange::CsvRow& row : table.rows) {
        if (row.fields.size() != table.rows.front().fields.size()) std::abort();
        for (const std::string& field : row.fields) {
            if (!platform::IsValidUtf8(field)) std::abort();
        }
    }
    const exchange::ImportOutcome outcome = exchange::PlanImport(bytes, "24/01/31");
    if (outcome.plan) {
        for (const exchange::ImportedRecord& record : outcome.plan->records) {
            for (int field = 0; field < core::CardFieldCount; ++field) {
                const std::string& text = record.fields[static_cast<std::size_t>(field)];
                if (platform::CharacterCount(text) > core::FieldTextLimit(field)) std::abort();
                for (std::size_t i = 0; i < text.size(); ++i) {
                    // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and be
                    // taken for control characters.
                    const auto c = static_cast<unsigned char>(text[i]);
                    if (c >= 0x20 && c != 0x7F) continue;
                    // Only the Notes hold control characters: tabs, and line breaks as "\r\n".
                    if (field != core::NotesField) std::abort();
                    // Skips the "\n" of a pair together with its "\r". In "a\r\nb" the loop goes
                    // from the "\r" straight to the b, while a lone "\r" or "\n" aborts.
                    const bool pair = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
                    if (pair) ++i;
                    else if (c != '\t') std::abort();
                }
            }
            if (record.fields[core::LockedDestinationField].empty()) std::abort();
        }
    }
    return 0;
}
