#pragma once
// Where a summary button draws: the font it needs, its column strips and its focus
// rectangle, worked out from its size and the measures of its texts alone.
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "book_ui/column_item.h"

namespace book_ui {

// The extent of a text (advance width, line height) in one font.
using TextMeasure = std::function<QSize(const QString& text)>;

struct ColumnPlacement {
    QRect clip;     // the strip the text is clipped to; empty when no room is left
    int textLeft;   // where the text starts
};

struct SummaryButtonLayout {
    QRect inner;             // the client rectangle shrunk by one pixel on every side
    bool summaryFont;        // the text does not fit the default font: summary font and outline
    int textTop;             // top of the texts
    std::vector<ColumnPlacement> columns;
    QRect focusRect;         // the dotted focus rectangle, its pixels inclusive
};

SummaryButtonLayout LayoutSummaryButton(QSize client, const std::vector<ColumnItem>& columns,
                                        const TextMeasure& defaultFont, const TextMeasure& summaryFont);

}  // namespace book_ui
