/*
 * Checks the colour list's entries twice: first the rule for the outline colour on its own, for
 * the whole palette, then the pixels the open dialog really shows. The drawing test registers its
 * steps with the driver before it opens the dialog, since the opening call returns after those
 * steps have ended it.
 */
#include "appearance/ui/color_entry_delegate.h"

#include <QImage>
#include <QListWidget>

#include "appearance/ui/colors_dialog.h"
#include "tests/appearance/ui/appearance_ui_fixture.h"

namespace {

using namespace appearance;
using namespace appearance_ui_test;
using testing_driver::DialogHandle;

constexpr ColorValue Black = RgbColor(0, 0, 0);
constexpr ColorValue White = RgbColor(255, 255, 255);

TEST(ColorEntryOutline, OwnColourUnlessSelectedThenWhiteAroundBlackAndBlackAroundTheRest) {
    for (int number = 0; number < PaletteSize; ++number) {
        const ColorValue color = ColorPalette[static_cast<std::size_t>(number)];
        SCOPED_TRACE(number);
        EXPECT_EQ(ColorEntryOutlineColor(color, false), color);
        // Entry 15 is black, so a black outline would not show on it; it alone gets a white one.
        EXPECT_EQ(ColorEntryOutlineColor(color, true), number == 15 ? White : Black);
    }
}

ColorValue Pixel(const QImage& image, QPoint at) {
    const QColor color = image.pixelColor(at);
    return RgbColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                    static_cast<uint8_t>(color.blue()));
}

using ColorEntryDrawingTest = AppearanceUiTest;

// The outline and the inside of an entry as the list shows them.
TEST_F(ColorEntryDrawingTest, TheListDrawsEachEntryInItsColourWithItsOutline) {
    driver_.onDialog("COLORS_DLG", [](DialogHandle& d) {
        QListWidget* colors = List(d, ColorList);
        auto expectEntry = [colors](int row, ColorValue outline, ColorValue inside) {
            SCOPED_TRACE(row);
            colors->scrollToItem(colors->item(row));
            const QRect rect = colors->visualItemRect(colors->item(row));
            ASSERT_EQ(rect.height(), ColorEntryHeight);
            const QImage image = colors->viewport()->grab().toImage();
            // The grabbed image counts device pixels while the rectangles count logical ones: at a
            // ratio of 2, the point (10, 3) is found at (20, 6).
            const qreal scale = image.devicePixelRatio();
            auto at = [scale](int x, int y) {
                return QPoint(static_cast<int>(x * scale), static_cast<int>(y * scale));
            };
            // One pixel in from the edge at the top left and at the bottom middle hits the
            // outline; the centre hits the fill.
            EXPECT_EQ(Pixel(image, at(rect.left() + 1, rect.top() + 1)), outline);
            EXPECT_EQ(Pixel(image, at(rect.center().x(), rect.bottom() - 1)), outline);
            EXPECT_EQ(Pixel(image, at(rect.center().x(), rect.center().y())), inside);
        };
        const ColorValue red = ColorPalette[5];
        expectEntry(15, White, Black);  // selected: slot 0 is black
        expectEntry(5, red, red);
        // The click moves the selection, so entry 15 must lose its white outline in the same step
        // as entry 5 gains its black one.
        ClickRow(colors, 5);
        expectEntry(5, Black, red);
        expectEntry(15, Black, Black);
        d.click(platform::IdCancel);
    });
    ShowColorsDialog(nullptr, {});
}

}  // namespace
