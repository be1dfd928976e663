#include "resources/pictures/picture_table.h"

#include <array>

namespace pictures {

namespace {
constexpr QSize kSmall(44, 22);
constexpr QSize kWide(62, 26);
constexpr QSize kDialog(63, 39);

constexpr ButtonPicture Button(int control, QSize size, const char* word, Icon icon,
                               QSize lowResolution = QSize()) {
    return ButtonPicture{control, size, word, icon, lowResolution};
}

const std::array kButtons{
    Button(110, kSmall, "PgDn", Icon::YellowPage),
    Button(111, kSmall, "PgUp", Icon::YellowPage),
    Button(112, kSmall, "Delete", Icon::WasteBin),
    Button(138, kSmall, "Delete", Icon::WasteBin),
    Button(113, QSize(65, 26), "Search", Icon::Magnifier),
    Button(115, QSize(83, 26), "Find Next", Icon::Magnifier),
    Button(116, kWide, "Exit", Icon::Door),
    Button(117, kWide, "Print", Icon::Printer),
    Button(118, kSmall, "Print", Icon::Printer),
    Button(150, kSmall, "Print", Icon::Printer),
    Button(119, QSize(48, 18), "About", Icon::Information),
    Button(121, QSize(48, 18), "Help", Icon::None),
    Button(122, QSize(40, 22), "First", Icon::YellowPage),
    Button(123, QSize(40, 22), "Last", Icon::YellowPage),
    Button(131, kWide, "New", Icon::NewPage),
    Button(135, kSmall, "PgDn", Icon::YellowPage),
    Button(136, kSmall, "PgUp", Icon::YellowPage),
    Button(137, kWide, "Load", Icon::Books),
    Button(139, kWide, "Sort", Icon::BarChart),
    Button(142, QSize(28, 22), "", Icon::Calendar),
    Button(143, QSize(28, 22), "", Icon::Calendar),
    Button(144, QSize(145, 26), "Table of Contents", Icon::None),
    Button(147, kWide, "Color", Icon::Rainbow),
    Button(231, QSize(22, 20), "", Icon::Exclamation),
    Button(232, QSize(22, 20), "", Icon::Exclamation),
    Button(233, QSize(22, 20), "", Icon::Exclamation),
    Button(245, QSize(22, 20), "", Icon::Exclamation),
    Button(246, QSize(22, 20), "", Icon::Exclamation),
    Button(247, QSize(22, 20), "", Icon::Exclamation),
    Button(234, QSize(61, 26), "Lists", Icon::None),
    Button(235, kDialog, "Delete", Icon::None),
    Button(237, kDialog, "Add", Icon::GreenCross),
    Button(260, QSize(61, 26), "Filter", Icon::None),
    Button(265, QSize(76, 26), "Generate", Icon::None),
    Button(266, kWide, "Select", Icon::GreenArrow),
    Button(267, QSize(65, 26), "Options", Icon::None),
    Button(292, kDialog, "Fonts", Icon::None),
    Button(293, kDialog, "Save", Icon::None),
    Button(294, kDialog, "Load", Icon::None),
    Button(295, kDialog, "Save", Icon::Rainbow),
    Button(296, kDialog, "Load", Icon::Rainbow),
    Button(101, kDialog, "Set Up...", Icon::Spanner, QSize(63, 30)),
};
}  // namespace

const ButtonPicture* FindButtonPicture(int control) {
    for (const ButtonPicture& button : kButtons) {
        if (button.control == control) return &button;
    }
    return nullptr;
}

}  // namespace pictures
