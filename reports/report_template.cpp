#include "reports/report_template.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/named_list_reader.h"
#include "platform/stream.h"
#include "platform/text_codec.h"

namespace reports {

namespace {
// `damaged` when the face name has no terminator.
bool ReadFont(platform::InStream& in, ReportFontDescription& font, bool& damaged) {
    // These reads are not checked one by one; the result rests on the face name read and the final
    // good().
    in.readS16(font.height);
    in.readS16(font.width);
    in.readS16(font.escapement);
    in.readS16(font.orientation);
    in.readS16(font.weight);
    for (uint8_t* byte : {&font.italic, &font.underline, &font.strikeOut, &font.charSet, &font.outPrecision,
                          &font.clipPrecision, &font.quality, &font.pitchAndFamily}) {
        in.readU8(*byte);
    }
    std::string face;
    if (!in.readBytes(FaceNameSize, face)) return false;
    // The flag is only ever raised here, so damage found earlier in the template is kept. A name
    // filling all 32 bytes without a NUL then loses its last byte to the terminator.
    damaged = damaged || face.find('\0') == std::string::npos;
    std::copy(face.begin(), face.end(), font.faceName.begin());
    font.faceName.back() = '\0';
    return in.good();
}

void WriteFont(platform::OutStream& out, const ReportFontDescription& font) {
    for (int16_t value : {font.height, font.width, font.escapement, font.orientation, font.weight}) {
        out.writeS16(value);
    }
    for (uint8_t byte : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                         font.clipPrecision, font.quality, font.pitchAndFamily}) {
        out.writeU8(byte);
    }
    out.writeBytes(font.faceName.data(), font.faceName.size());
}

// False when the reading must stop; `damaged` when a value had to be replaced.
bool ReadTemplate(platform::InStream& in, ReportTemplate& out, bool& damaged) {
    std::string name;
    if (!in.readTypeNumber(ReportTemplateType) || !in.readText16(name) || name.empty()) return false;
    out.name = platform::StoredTextToUtf8(name);
    for (uint16_t& word : out.options) {
        uint16_t value = 0;
        if (!in.readU16(value)) return false;
        damaged = damaged || value > 1;
        word = value == 1 ? 1 : 0;
    }
    uint16_t grouping = 0;
    int16_t ordering = 0;
    if (!in.readU16(grouping) || !in.readS16(ordering)) return false;
    out.GroupByField = CheckedGrouping(grouping);
    out.OrderByField = CheckedOrdering(ordering);
    // No grouping is stored as its low byte.
    const uint16_t storedGrouping = static_cast<uint8_t>(out.GroupByField);
    damaged = damaged || grouping != storedGrouping || ordering != out.OrderByField;
    return ReadFont(in, out.font, damaged);
}
}  // namespace

void RegisterReportStoredTypes() {
    platform::RegisterStoredType(ReportTemplateType, "ReportTemplate");
    platform::RegisterStoredType(ReportTemplateListType, "ReportTemplateList");
}

platform::FileReading<ReportTemplateList> ReadReportTemplates(platform::InStream& in) {
    platform::CollectionHeader header;
    // Starts from the list's own default, so the growth step copied below has a value even when no
    // header could be read.
    header.delta = ReportTemplateList{}.delta;
    platform::FileReading<ReportTemplateList> read =
        platform::ReadNamedList<ReportTemplateList>(in, ReadTemplate, header);
    read.value.delta = header.delta;
    return read;
}

platform::FileReading<ReportTemplateList> LoadReportTemplates() {
    return platform::ReadFile<ReportTemplateList>(ReportTemplatesFileName, ReadReportTemplates);
}

platform::FileOutcome SaveReportTemplates(const ReportTemplateList& templates) {
    if (templates.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) {
        return {ReportTemplatesFileName, platform::FileStatus::NotWritten, EOVERFLOW, std::nullopt};
    }
    const auto count = static_cast<int16_t>(templates.size());
    platform::OutStream out;
    if (!out.create(ReportTemplatesFileName)) return platform::WriteOutcome(ReportTemplatesFileName, out, false);
    out.writeCollectionHeader({count, count, templates.delta});
    for (const ReportTemplate& item : templates.items()) {
        out.writeU16(ReportTemplateType);
        out.writeText16(item.name);
        for (uint16_t word : item.options) out.writeU16(word);
        out.writeU16(static_cast<uint16_t>(static_cast<uint8_t>(item.GroupByField)));
        out.writeS16(item.OrderByField);
        WriteFont(out, item.font);
    }
    out.writeU8(0);
    return platform::WriteOutcome(ReportTemplatesFileName, out, out.commit());
}

}  // namespace reports
