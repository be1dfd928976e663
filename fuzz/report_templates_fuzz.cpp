// The "data.rpt" reader over arbitrary bytes. What it keeps must hold the list's
// rules: non-empty names in strict folded order, switches of 0 or 1, known codes and
// a terminated face name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/stream.h"
#include "reports/report_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::StoredTypeRegistry types;
    const platform::PartBinding<platform::StoredTypeRegistry> bound(types);
    reports::RegisterReportStoredTypes();
    platform::InStream in(std::vector<uint8_t>(data, data + size));
    const platform::FileReading<reports::ReportTemplateList> read = reports::ReadReportTemplates(in);
    const reports::ReportTemplateList& templates = read.value;
    if (read.outcome.status != platform::FileStatus::Read && read.outcome.status != platform::FileStatus::Damaged) {
        std::abort();
    }
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const reports::ReportTemplate& item = templates[i];
        if (item.name.empty() || templates.find(item.name) != i) std::abort();
        if (item.font.faceName.back() != '\0') std::abort();
        for (uint16_t word : item.options) {
            if (word > 1) std::abort();
        }
        if (reports::CheckedGrouping(item.GroupByField) != item.GroupByField) std::abort();
        if (reports::CheckedOrdering(item.OrderByField) != item.OrderByField) std::abort();
    }
    return 0;
}
