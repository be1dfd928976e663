#pragma once
// Named sets of print options, kept in "data.rpt" in the current directory: a stored
// collection (Count, Limit, Delta) of objects of type 8990, each a name, the sixteen
// option words, the grouping code's low byte, the ordering code and the 50-byte font
// description, then the duplicates byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/print_options.h"
#include "reports/report_font.h"

namespace platform {
class InStream;
}

namespace reports {

inline constexpr const char* ReportTemplatesFileName = "data.rpt";
inline constexpr uint16_t ReportTemplateType = 8990;
inline constexpr uint16_t ReportTemplateListType = 8991;

// Makes the template types known to the stream layer; reading needs them.
void RegisterReportStoredTypes();

struct ReportTemplate {
    std::string name;
    PrintOptionWords options{};
    int16_t groupByField = NoGrouping;
    int16_t orderByField = 0;
    ReportFontDescription font;
};

// Templates ordered by name with the letters a..z folded to capitals; no two names
// are equal that way.
class ReportTemplateList {
public:
    const std::vector<ReportTemplate>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const ReportTemplate& operator[](std::size_t index) const { return items_[index]; }

    std::optional<std::size_t> find(std::string_view name) const;
    // Puts the template at its place in name order. False, and nothing changes, for
    // an empty name or one already present (letter case aside).
    bool insert(ReportTemplate reportTemplate);
    // A position past the end does nothing.
    void remove(std::size_t index);

    // The growth step of the file it came from, written back as read.
    int16_t delta = 1;

private:
    std::vector<ReportTemplate> items_;
};

// The templates held by the bytes of a "data.rpt". Damage (the bytes end early,
// another type number, an empty name, a broken header) ends the reading and keeps
// every template read completely before it. A repeated name is dropped; an option
// word other than 1 reads as 0, an unknown grouping or ordering code as none / Date,
// and the face name is always terminated.
ReportTemplateList ReadReportTemplates(platform::InStream& in);

// "data.rpt" read as above; empty when it cannot be opened.
ReportTemplateList LoadReportTemplates();
// Replaces "data.rpt" with the list. False when the file could not be written; the
// old file is then left as it was.
bool SaveReportTemplates(const ReportTemplateList& templates);

}  // namespace reports
