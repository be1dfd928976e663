#pragma once
// The description of the report font, in the layout of a 16-bit LOGFONT as
// "data.rpt" keeps it (50 bytes). Heights are in printer pixels.
#include <array>
#include <cstdint>
#include <string>

namespace reports {

inline constexpr std::size_t FaceNameSize = 32;
inline constexpr int DefaultScreenFontHeight = 13;

struct ReportFontDescription {
    int16_t height = 0;
    int16_t width = 0;
    int16_t escapement = 0;
    int16_t orientation = 0;
    int16_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::array<char, FaceNameSize> faceName{};  // NUL-terminated

    std::string face() const;
    // Cut to 31 bytes so that the terminator always fits.
    void setFace(const std::string& name);
    bool operator==(const ReportFontDescription&) const = default;
};

// A height in one resolution scaled to another, rounded half away from zero.
int16_t ScaleHeight(int value, int fromResolution, int toResolution);

// Times New Roman, 13 screen pixels high scaled to the printer, weight 400.
ReportFontDescription DefaultReportFont(int printerResolutionY, int screenResolutionY);

// The report font's description for the whole program.
ReportFontDescription& CurrentReportFont();

}  // namespace reports
