/*
 * Paints each colour entry from its row number alone, so the list items need no text or data. The
 * outline is not drawn as a line: it is what remains visible of a first fill under a smaller
 * second one.
 */
#include "appearance/ui/color_entry_delegate.h"

#include <QPainter>

#include "appearance/ui/qt_color.h"

namespace appearance {

ColorValue ColorEntryOutlineColor(ColorValue color, bool selected) {
    if (!selected) return color;
    return color == RgbColor(0, 0, 0) ? RgbColor(255, 255, 255) : RgbColor(0, 0, 0);
}

void ColorEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const int number = index.row();
    // Guards the palette index below: an invalid model index has row -1.
    if (!IsPaletteNumber(number)) return;
    const ColorValue color = ColorPalette[static_cast<std::size_t>(number)];
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    // The outline goes first, as the colour then covers all but 3 pixels at each edge; an entry 12
    // high keeps 6 rows of colour inside.
    painter->fillRect(option.rect, ToQColor(ColorEntryOutlineColor(color, selected)));
    painter->fillRect(option.rect.adjusted(ColorEntryOutline, ColorEntryOutline, -ColorEntryOutline,
                                           -ColorEntryOutline),
                      ToQColor(color));
    painter->restore();
}

QSize ColorEntryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // No width of its own: an entry is as wide as the list, which never scrolls sideways.
    return {0, ColorEntryHeight};
}

}  // namespace appearance
