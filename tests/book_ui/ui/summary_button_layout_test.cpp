#include "book_ui/summary_button_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace book_ui;

// Six pixels per character in a font of the given line height.
TextMeasure FixedFont(int height) {
    return [height](const QString& text) { return QSize(6 * static_cast<int>(text.size()), height); };
}

std::vector<ColumnItem> Columns(std::initializer_list<std::pair<const char*, int16_t>> items, uint8_t alignment = 1) {
    std::vector<ColumnItem> columns;
    for (const auto& [text, width] : items) columns.emplace_back(text, width, alignment, 0);
    return columns;
}

TEST(SummaryButtonLayout, ChoosesTheSummaryFontOnlyWhenTheTextDoesNotFit) {
    struct Case {
        int clientHeight;
        int defaultHeight;
        bool summaryFont;
        int textTop;
    };
    // Inner height = client height - 2; the default font fits while its height + 2 is
    // below it. The summary font (height 8) is centred without the extra pixel.
    const Case cases[] = {
        {20, 13, false, (18 - 13) / 2 + 1 + 1},
        {20, 15, false, (18 - 15) / 2 + 1 + 1},
        {20, 16, true, (18 - 8) / 2 + 1},
        {12, 13, true, (10 - 8) / 2 + 1},
        {1, 13, true, (-1 - 8) / 2 + 1},  // negative inner height
    };
    for (const Case& c : cases) {
        SummaryButtonLayout layout =
            LayoutSummaryButton(QSize(150, c.clientHeight), Columns({{"Bank", 110}}), FixedFont(c.defaultHeight), FixedFont(8));
        EXPECT_EQ(layout.summaryFont, c.summaryFont) << "client height " << c.clientHeight;
        EXPECT_EQ(layout.textTop, c.textTop) << "client height " << c.clientHeight;
    }
}

TEST(SummaryButtonLayout, ClipsColumnsSixPixelsBeforeTheInnerRightEdge) {
    // Client 200 wide: inner rectangle 1..199 (exclusive), right limit 193.
    SummaryButtonLayout layout = LayoutSummaryButton(
        QSize(200, 20), Columns({{"Locked destination", 110}, {"Web", 100}, {"Late", 70}}), FixedFont(13), FixedFont(8));
    ASSERT_EQ(layout.inner, QRect(1, 1, 198, 18));
    ASSERT_EQ(layout.columns.size(), 3u);

    EXPECT_EQ(layout.columns[0].clip, QRect(1, 1, 110, 18));
    EXPECT_EQ(layout.columns[0].textLeft, 6);
    // One pixel between strips; the second would reach 212 but stops at the limit.
    EXPECT_EQ(layout.columns[1].clip.left(), 112);
    EXPECT_EQ(layout.columns[1].clip.x() + layout.columns[1].clip.width(), layout.inner.x() + layout.inner.width() - 6);
    EXPECT_EQ(layout.columns[1].textLeft, 6 + 110 + 1);
    // Nothing is left for the third.
    EXPECT_TRUE(layout.columns[2].clip.isEmpty());
}

TEST(SummaryButtonLayout, RightAlignsWithinTheClippedStrip) {
    SummaryButtonLayout layout = LayoutSummaryButton(QSize(200, 20), Columns({{"abc", 50}, {"12", 200}}, 0),
                                                     FixedFont(13), FixedFont(8));
    // Strip 1: 1..51, text 18 wide, drawn at 6 + (50 - 18 - 6).
    EXPECT_EQ(layout.columns[0].textLeft, 6 + (50 - 18 - 6));
    // Strip 2 is cut to 52..193 (141 wide); its text aligns to the cut strip.
    EXPECT_EQ(layout.columns[1].clip.width(), 141);
    EXPECT_EQ(layout.columns[1].textLeft, 57 + (141 - 12 - 6));
}

TEST(SummaryButtonLayout, InsetsTheFocusRectangleByTheRoomAroundTheText) {
    // Room to spare: 4 across, 3 down, from (4, 3) to (W - 4, H - 3 + 1) exclusive.
    SummaryButtonLayout roomy = LayoutSummaryButton(QSize(100, 22), Columns({{"ab", 50}}), FixedFont(13), FixedFont(8));
    EXPECT_EQ(roomy.focusRect, QRect(QPoint(4, 3), QPoint(98 - 4 - 1, 20 - 3)));
    // A text as wide as the button and a summary font filling it: 2 and 2.
    SummaryButtonLayout tight =
        LayoutSummaryButton(QSize(40, 10), Columns({{"abcdef", 50}}), FixedFont(13), FixedFont(8));
    EXPECT_EQ(tight.focusRect, QRect(QPoint(2, 2), QPoint(38 - 2 - 1, 8 - 2)));
}

TEST(ColumnItem, CutsItsTextAtFiftyCharacters) {
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "\xC3\xA9";  // é, two bytes each
    ColumnItem column(longText, 110, 1, 0);
    EXPECT_EQ(column.text, longText.substr(0, 100));
    EXPECT_EQ(ColumnItem("short", 80, 0, 0).text, "short");
}

}  // namespace
