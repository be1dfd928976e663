/*
 * Works out the drawing geometry of a summary button without touching a widget. It first picks a
 * font from the height of the first column's text, then walks the columns from left to right,
 * cutting their strips at the right margin, and last derives the focus rectangle from the chosen
 * font's measure. The result depends only on the arguments.
 */
#include "book_ui/summary_button_layout.h"

#include <algorithm>

namespace book_ui {

namespace {
constexpr int TextIndent = 6;     // texts start this far from the client's left edge
constexpr int RightMargin = 6;    // strips end this far before the inner right edge
constexpr int AlignMargin = 6;    // right-aligned texts keep this far from their strip's end
}  // namespace

SummaryButtonLayout LayoutSummaryButton(QSize client, const std::vector<ColumnItem>& columns,
                                        const TextMeasure& defaultFont, const TextMeasure& summaryFont) {
    SummaryButtonLayout layout;
    // Edges below are exclusive (right = left + width), as window rectangles are.
    const int left = 1;
    const int top = 1;
    const int right = client.width() - 1;
    const int bottom = client.height() - 1;
    const int innerWidth = right - left;
    const int innerHeight = bottom - top;
    layout.inner = QRect(left, top, innerWidth, innerHeight);

    const QString first = columns.empty() ? QString() : QString::fromStdString(columns.front().text);
    const TextMeasure* measure = &defaultFont;
    QSize text = defaultFont(first);
    int y = 0;
    // The strict test leaves y at 2 or more when the text fits, so 0 can mark a misfit. Inner
    // height 20 and text height 16 give y = 3; text height 18 switches to the summary font.
    if (innerHeight >= 0 && text.height() + 2 < innerHeight) y = (innerHeight - text.height()) / 2 + 1;
    layout.summaryFont = y == 0;
    if (layout.summaryFont) {
        measure = &summaryFont;
        text = summaryFont(first);
        y = (innerHeight - text.height()) / 2;
    }
    layout.textTop = y + 1;

    const int limit = right - RightMargin;
    int clipLeft = left;
    int x = TextIndent;
    for (const ColumnItem& column : columns) {
        // A strip that reaches the limit leaves clipLeft one past it, so the widths of later
        // strips come out as -1 and are raised to 0.
        const int clipRight = std::min(clipLeft + column.width, limit);
        const int clipWidth = clipRight - clipLeft;
        ColumnPlacement placement{QRect(clipLeft, top, std::max(clipWidth, 0), innerHeight), x};
        if (column.rightAligned()) {
            const int textWidth = (*measure)(QString::fromStdString(column.text)).width();
            placement.textLeft = x + (clipWidth - textWidth - AlignMargin);
        }
        layout.columns.push_back(placement);
        clipLeft = clipRight + 1;
        // Widths 110, 80 and 70 put strips at 1, 112 and 193 and texts at 6, 117 and 198.
        x += column.width + 1;
    }

    const int bx = innerWidth <= text.width() + 4 ? 2 : 4;
    const int by = innerHeight <= text.height() + 2 ? 2 : 3;
    layout.focusRect = QRect(QPoint(bx, by), QPoint(innerWidth - bx - 1, innerHeight - by));
    return layout;
}

}  // namespace book_ui
