/*
 * Fills, reads and scales the fixed-size font description that the report and its templates share.
 * DefaultReportFont builds one by scaling the screen height through ScaleHeight, and
 * CurrentReportFont hands out a reference into the bound ReportsState, so an assignment through it
 * changes the font for every later caller.
 */
#include "reports/report_font.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "reports/reports_state.h"

namespace reports {

std::string ReportFontDescription::face() const {
    const char* end = std::find(faceName.begin(), faceName.end(), '\0');
    return std::string(faceName.begin(), end);
}

void ReportFontDescription::setFace(const std::string& name) {
    faceName.fill('\0');
    std::memcpy(faceName.data(), name.data(), std::min(name.size(), FaceNameSize - 1));
}

int16_t ScaleHeight(int value, int fromResolution, int toResolution) {
    // Without a resolution to scale from, the value is kept and only limited to 16 bits.
    if (fromResolution <= 0) return static_cast<int16_t>(std::clamp(value, -32768, 32767));
    const long long product = static_cast<long long>(value) * toResolution;
    // Half the divisor, added away from zero, makes the truncating division round: 13 from 96 to
    // 600 gives (7800 + 48) / 96 = 81, and -13 gives -81.
    const long long half = fromResolution / 2;
    const long long scaled = product >= 0 ? (product + half) / fromResolution : (product - half) / fromResolution;
    return static_cast<int16_t>(std::clamp<long long>(scaled, std::numeric_limits<int16_t>::min(),
                                                      std::numeric_limits<int16_t>::max()));
}

ReportFontDescription DefaultReportFont(int printerResolutionY, int screenResolutionY) {
    ReportFontDescription font;
    font.height = ScaleHeight(DefaultScreenFontHeight, screenResolutionY, printerResolutionY);
    font.weight = 400;
    font.outPrecision = 7;
    font.clipPrecision = 2;
    font.quality = 2;
    font.pitchAndFamily = 2;
    font.setFace("Times New Roman");
    return font;
}

ReportFontDescription& CurrentReportFont() { return platform::BoundPart<ReportsState>().reportFont; }

}  // namespace reports
