#pragma once
// Draws the entries of the Colors dialog's colour list: entry k is palette colour k,
// a rectangle over the whole entry, filled with the colour and outlined with a
// 3-pixel pen. The selected entry is outlined in a contrast colour.
#include <QStyledItemDelegate>

#include "appearance/color_palette.h"

namespace appearance {

inline constexpr int ColorEntryHeight = 12;
inline constexpr int ColorEntryOutline = 3;

// The outline of an entry of this colour: its own colour, or around the selected
// entry white when the colour is black and black otherwise.
ColorValue ColorEntryOutlineColor(ColorValue color, bool selected);

class ColorEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace appearance
