#pragma once
// Named sets of print options, kept in "data.rpt" in the current directory: a stored
// collection (Count, Limit, Delta) of objects of type 8990, each a name, the sixteen
// option words, the grouping code's low byte, the ordering code and the 50-byte font
// description, then the duplicates byte.
#include <cstdint>
#include <string>

#include "platform/file_outcome.h"
#include "platform/named_list.h"
#include "reports/print_options.h"
#include "reports/report_font.h"

namespace reports {

inline constexpr const char* ReportTemplatesFileName = "data.rpt";
inline constexpr uint16_t ReportTemplateType = 8990;
inline constexpr uint16_t ReportTemplateListType = 8991;

// Makes the template types known to the stream layer; reading needs them.
void RegisterReportStoredTypes();

struct ReportTemplate {
    std::string name;
    PrintOptionWords options{};
    int16_t GroupByField = NoGrouping;
    int16_t OrderByField = 0;
    ReportFontDescription font;
};

// Templates ordered by name with the letters a..z folded to capitals; no two names
// are equal that way.
class ReportTemplateList : public platform::NamedList<ReportTemplate> {
public:
    // The growth step of the file it came from, written back as read.
    int16_t delta = 1;
};

// The templates held by the bytes of a "data.rpt". Damage (the bytes end early,
// another type number, an empty name, a broken header) ends the reading and keeps
// every template read completely before it. A repeated name is dropped; an option
// word other than 1 reads as 0, an unknown grouping or ordering code as none / Date,
// and the face name is always terminated; where that changed what the file holds,
// it is damage too.
platform::FileReading<ReportTemplateList> ReadReportTemplates(platform::InStream& in);

// "data.rpt" read as above; empty when it cannot be opened.
platform::FileReading<ReportTemplateList> LoadReportTemplates();
// Replaces "data.rpt" with the list; when it cannot be written the old file is left
// as it was.
platform::FileOutcome SaveReportTemplates(const ReportTemplateList& templates);

}  // namespace reports
