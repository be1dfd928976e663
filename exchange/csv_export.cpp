/*
 * Builds the whole text in one string, reusing a single vector of fields for the header and then
 * for the records, so all rows have the header's field count, as ReadCsv demands on the way back.
 */
#include "exchange/csv_export.h"

#include <vector>

#include "exchange/csv.h"

namespace exchange {

std::string ExportCsv(const core::CardCollection& records) {
    std::vector<std::string> fields;
    for (int field = 0; field < core::CardFieldCount; ++field) fields.push_back(core::FieldName(field));
    std::string text = CsvLine(fields);
    for (int i = 0; i < records.Count(); ++i) {
        const core::CardRecord& record = records.At(i);
        for (int field = 0; field < core::CardFieldCount; ++field) {
            fields[static_cast<std::size_t>(field)] = record.Field(field);
        }
        text += CsvLine(fields);
    }
    return text;
}

}  // namespace exchange
