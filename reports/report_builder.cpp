/*
 * Turns records, or the ten texts of a single record, into a report of either table rows or
 * sections of wrapped text lines. ReportOrder sorts the records first; BuildBookReport then passes
 * them through a builder made for that one call. With grouping, the builder writes a heading, adds
 * the records the group takes, and withdraws the heading when there were none. The report grows in
 * one member that the steps share and is moved out at the end, so a builder can build only once.
 */
#include "reports/report_builder.h"

#include <algorithm>
#include <optional>

#include "core/print_field_set.h"
#include "entry_aids/stored_date.h"
#include "platform/letter_case.h"

namespace reports {

namespace {
constexpr const char* GroupIndent = "   ";
constexpr int HangingIndent = 3;
constexpr const char* EmptyGroupHeading = "<EMPTY>";

bool EqualFolded(const std::string& a, const std::string& b) { return platform::CompareFolded(a, b) == 0; }

// The two codes double as field indices and go straight to Field(); other codes, such as
// NoGrouping (-1), must be stopped here.
bool Grouping(int16_t code) { return code == GroupByType || code == GroupByCategory; }

bool Printed(const PrintOptionWords& options, int field) {
    // The range is checked before the cast, which would turn a negative field into a huge index.
    return field >= 0 && field < 10 && options[static_cast<std::size_t>(field)] == 1;
}

// Only the in-rows word decides the form; InColumnsWord is not consulted.
bool InColumns(const PrintOptionWords& options) { return options[InRowsWord] == 0; }

// Takes a copy because DateToDisplay rewrites its argument in place, and the record must keep its
// stored date.
std::string DisplayedDate(std::string text) {
    entry_aids::DateToDisplay(text);
    return text;
}

class BookReportBuilder {
public:
    // Records and layout are held by reference, so both must outlive the builder.
    BookReportBuilder(const std::vector<const core::CardRecord*>& ordered, const ReportLayout& layout)
        : ordered_(ordered), layout_(layout) {
        report_.columns = InColumns(layout.options);
        if (report_.columns) report_.columnList = layout.columnList;
    }

    ReportSections build() {
        if (!Grouping(layout_.GroupByField)) {
            emitRecords(nullptr);
            return std::move(report_);
        }
        // The group " " stands for records whose grouping field is empty, and comes before the
        // layout's own groups.
        std::vector<std::string> groups{" "};
        groups.insert(groups.end(), layout_.groups.begin(), layout_.groups.end());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::size_t noted = currentSize();
            // In columns a one-cell blank row sets the groups apart; the group's value still shows
            // in its records' rows if that field is printed.
            if (report_.columns) report_.rows.push_back({" "});
            else current().push_back(g == 0 ? std::string(EmptyGroupHeading) : GroupHeadingStyle + groups[g]);
            // A group that took no record cannot have started a new section, so cutting back to
            // the noted size removes just its heading.
            if (!emitRecords(&groups[g])) shrinkTo(noted);
        }
        return std::move(report_);
    }

private:
    // Nothing in the builder adds the first section, so a fresh ReportSections must already hold
    // one.
    ReportLines& current() { return report_.sections.back(); }
    std::size_t currentSize() { return report_.columns ? report_.rows.size() : current().size(); }
    void shrinkTo(std::size_t size) {
        if (report_.columns) report_.rows.resize(size);
        else current().resize(size);
    }

    bool takes(const core::CardRecord& record, const std::string& group) const {
        const std::string& value = record.Field(layout_.GroupByField);
        if (value.empty()) return group == " ";
        return EqualFolded(value, group);
    }

    void emit(const core::CardRecord& record, const std::string& indent, bool grouped) {
        if (report_.columns) emitRow(record);
        else emitLines(record, indent, grouped);
    }

    // Answers whether a record was taken.
    bool emitRecords(const std::string* group) {
        if (group == nullptr) {
            for (const core::CardRecord* record : ordered_) emit(*record, "", false);
            return !ordered_.empty();
        }
        bool any = false;
        const std::string indent = GroupIndent;
        // Each record is tested again even inside a run found by binary search, so both paths
        // below share the same rule for what a group takes.
        auto emitRun = [&](Records::const_iterator first, Records::const_iterator last) {
            for (; first != last; ++first) {
                if (!takes(**first, *group)) continue;
                any = true;
                emit(**first, indent, true);
            }
        };
        // Records in another order are still reported correctly, at the cost of a full scan for
        // each group.
        if (!inGroupOrder()) {
            emitRun(ordered_.begin(), ordered_.end());
            return any;
        }
        // In group order a group's records are one run (the empty values, the group
        // " " takes too, are a run of their own before it).
        const int16_t field = layout_.GroupByField;
        if (*group == " ") {
            emitRun(ordered_.begin(), std::partition_point(ordered_.begin(), ordered_.end(), [&](const core::CardRecord* r) {
                        return r->Field(field).empty();
                    }));
        }
        // With the values "", "", "Home", "Home", "Work" and the group "Home", first is index 2
        // and last is index 4, so two records are emitted. Both searches need the order checked by
        // inGroupOrder() and must compare in the same way.
        auto first = std::lower_bound(ordered_.begin(), ordered_.end(), *group,
                                      [&](const core::CardRecord* r, const std::string& g) {
                                          return platform::CompareFolded(r->Field(field), g) < 0;
                                      });
        auto last = std::upper_bound(first, ordered_.end(), *group, [&](const std::string& g, const core::CardRecord* r) {
            return platform::CompareFolded(g, r->Field(field)) < 0;
        });
        emitRun(first, last);
        return any;
    }

    // Checked on the first grouped pass and then remembered, since the records do not change while
    // the report is built. Records from ReportOrder with the same grouping field pass.
    bool inGroupOrder() {
        if (!groupOrder_) {
            const int16_t field = layout_.GroupByField;
            groupOrder_ = std::is_sorted(ordered_.begin(), ordered_.end(), [&](const core::CardRecord* a, const core::CardRecord* b) {
                return platform::CompareFolded(a->Field(field), b->Field(field)) < 0;
            });
        }
        return *groupOrder_;
    }

    void emitRow(const core::CardRecord& record) {
        std::vector<std::string> row;
        for (int j = 0; j < static_cast<int>(record.Fields.size()); ++j) {
            if (!Printed(layout_.options, j)) continue;
            const std::string& value = record.Field(j);
            // An empty value still gets a cell; skipping it would shift the later values under the
            // wrong captions.
            if (value.empty()) row.emplace_back(" ");
            else row.push_back(j == core::DateField ? DisplayedDate(value) : value);
        }
        report_.rows.push_back(std::move(row));
    }

    void emitLines(const core::CardRecord& record, const std::string& indent, bool grouped) {
        // A new section starts only between records, so a record's lines stay together and a
        // section may run past the limit. The reference below is taken afterwards, so that it
        // names the new section.
        if (current().size() > SectionLineLimit) report_.sections.emplace_back();
        ReportLines& lines = current();
        for (int j = 0; j < static_cast<int>(record.Fields.size()); ++j) {
            // The group's heading already shows this field's value, so grouped lines leave it out.
            if (!Printed(layout_.options, j) || (grouped && j == layout_.GroupByField)) continue;
            if (layout_.options[FieldNamesWord] == 1) lines.push_back(FieldNameStyle + indent + core::FieldName(j));
            const std::string& value = record.Field(j);
            if (value.empty()) {
                lines.emplace_back(" ");
            } else {
                // Continuation lines are given an indent of 3 + 3 = 6 in a group and 0 + 3 = 3
                // outside one.
                WrapText(lines, j == core::DateField ? DisplayedDate(value) : value,
                         static_cast<int>(indent.size()) + HangingIndent, layout_.pageWidth, layout_.width);
            }
        }
        lines.emplace_back(" ");
        // Builds a line that holds the mark character once.
        if (layout_.separatePages) lines.emplace_back(1, PageBreakMark);
    }

    using Records = std::vector<const core::CardRecord*>;
    const Records& ordered_;
    const ReportLayout& layout_;
    ReportSections report_;
    std::optional<bool> groupOrder_;
};
}  // namespace

// Sorts its own copy of the pointers, leaving the caller's list as it was. The keys are the group
// if there is one, then the ordering field, then the serial number. OrderByField is used
// unchecked, so it must be a valid field index.
std::vector<const core::CardRecord*> ReportOrder(std::vector<const core::CardRecord*> records,
                                                 int16_t GroupByField, int16_t OrderByField) {
    const bool grouping = Grouping(GroupByField);
    std::stable_sort(records.begin(), records.end(), [&](const core::CardRecord* a, const core::CardRecord* b) {
        if (grouping) {
            const int byGroup = platform::CompareFolded(a->Field(GroupByField), b->Field(GroupByField));
            if (byGroup != 0) return byGroup < 0;
        }
        const int byOrder = platform::CompareFolded(a->Field(OrderByField), b->Field(OrderByField));
        if (byOrder != 0) return byOrder < 0;
        return a->SerialNumber < b->SerialNumber;
    });
    return records;
}

// Expects the records already in their final order, since nothing is sorted here; the groups
// follow the order of the layout's list.
ReportSections BuildBookReport(const std::vector<const core::CardRecord*>& ordered, const ReportLayout& layout) {
    return BookReportBuilder(ordered, layout).build();
}

// Prints the texts as given, with no date conversion. Grouping, section splitting and page breaks
// play no part for a single record.
ReportSections BuildRecordReport(const std::array<std::string, 10>& texts, const ReportLayout& layout) {
    ReportSections report;
    report.columns = InColumns(layout.options);
    if (report.columns) {
        report.columnList = layout.columnList;
        std::vector<std::string> row;
        for (int j = 0; j < 10; ++j) {
            if (!Printed(layout.options, j)) continue;
            const std::string& text = texts[static_cast<std::size_t>(j)];
            row.push_back(text.empty() ? std::string(" ") : text);
        }
        // The table has just this one row, with a cell for each printed field in field order.
        report.rows.push_back(std::move(row));
        return report;
    }
    ReportLines& lines = report.sections.back();
    for (int j = 0; j < 10; ++j) {
        if (!Printed(layout.options, j)) continue;
        if (layout.options[FieldNamesWord] == 1) lines.push_back(FieldNameStyle + core::FieldName(j));
        const std::string& text = texts[static_cast<std::size_t>(j)];
        if (text.empty()) lines.emplace_back(" ");
        else WrapText(lines, text, HangingIndent, layout.pageWidth, layout.width);
    }
    return report;
}

}  // namespace reports
