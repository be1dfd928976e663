/*
 * Holds the fixed table that ties a control number to the face drawn for it, and the lookup into
 * it. DrawPicture asks for an entry by number and passes it on to DrawButtonFace, where the size
 * given here also decides bevel depth, first font and arrangement.
 */
#include "resources/pictures/picture_table.h"

#include <array>

namespace pictures {

namespace {
constexpr QSize Small(44, 22);
// From a height of 26 the face gets a two-line bevel; Small has one line.
constexpr QSize Wide(62, 26);
// Leaves 39 - 2 - 4 = 33 pixels of content height, enough to put an icon above the word.
constexpr QSize Dialog(63, 39);

// The default QSize() is invalid and counts as empty, so an entry has no low-resolution faces
// unless it names a size.
constexpr ButtonPicture Button(int control, QSize size, const char* word, Icon icon,
                               QSize lowResolution = QSize()) {
    return ButtonPicture{control, size, word, icon, lowResolution};
}

// Numbers must be unique, as the lookup stops at the first match, and below 1000, as DrawPicture
// takes them from the remainder of a division by 1000. The order is free.
const std::array Buttons{
    Button(110, Small, "PgDn", Icon::YellowPage),
    Button(111, Small, "PgUp", Icon::YellowPage),
    Button(112, Small, "Delete", Icon::WasteBin),
    Button(138, Small, "Delete", Icon::WasteBin),
    Button(113, QSize(65, 26), "Search", Icon::Magnifier),
    Button(115, QSize(83, 26), "Find Next", Icon::Magnifier),
    Button(116, Wide, "Exit", Icon::Door),
    Button(117, Wide, "Print", Icon::Printer),
    Button(118, Small, "Print", Icon::Printer),
    Button(150, Small, "Print", Icon::Printer),
    Button(119, QSize(48, 18), "About", Icon::Information),
    Button(121, QSize(48, 18), "Help", Icon::None),
    Button(122, QSize(40, 22), "First", Icon::YellowPage),
    Button(123, QSize(40, 22), "Last", Icon::YellowPage),
    Button(131, Wide, "New", Icon::NewPage),
    Button(135, Small, "PgDn", Icon::YellowPage),
    Button(136, Small, "PgUp", Icon::YellowPage),
    Button(137, Wide, "Load", Icon::Books),
    Button(139, Wide, "Sort", Icon::BarChart),
    Button(142, QSize(28, 22), "", Icon::Calendar),
    Button(143, QSize(28, 22), "", Icon::Calendar),
    Button(144, QSize(145, 26), "Table of Contents", Icon::None),
    Button(147, Wide, "Color", Icon::Rainbow),
    Button(231, QSize(22, 20), "", Icon::Exclamation),
    Button(232, QSize(22, 20), "", Icon::Exclamation),
    Button(233, QSize(22, 20), "", Icon::Exclamation),
    Button(245, QSize(22, 20), "", Icon::Exclamation),
    Button(246, QSize(22, 20), "", Icon::Exclamation),
    Button(247, QSize(22, 20), "", Icon::Exclamation),
    Button(234, QSize(61, 26), "Lists", Icon::None),
    Button(235, Dialog, "Delete", Icon::None),
    Button(237, Dialog, "Add", Icon::GreenCross),
    Button(260, QSize(61, 26), "Filter", Icon::None),
    Button(265, QSize(76, 26), "Generate", Icon::None),
    Button(266, Wide, "Select", Icon::GreenArrow),
    Button(267, QSize(65, 26), "Options", Icon::None),
    Button(292, Dialog, "Fonts", Icon::None),
    Button(293, Dialog, "Save", Icon::None),
    Button(294, Dialog, "Load", Icon::None),
    Button(295, Dialog, "Save", Icon::Rainbow),
    Button(296, Dialog, "Load", Icon::Rainbow),
    Button(101, Dialog, "Set Up...", Icon::Spanner, QSize(63, 30)),
};
}  // namespace

// The pointer leads into the table itself, so it stays valid while the program runs and the caller
// must not delete it.
const ButtonPicture* FindButtonPicture(int control) {
    for (const ButtonPicture& button : Buttons) {
        if (button.control == control) return &button;
    }
    return nullptr;
}

}  // namespace pictures
