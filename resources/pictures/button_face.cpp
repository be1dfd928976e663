/*
 * Paints a push-button picture in its normal, pressed or focused state. DrawButtonFace works out
 * the content box left inside the frame and bevel, has Arrange fit icon and word into it, and
 * paints from the Layout that comes back. Arrange only measures and knows nothing of the state, so
 * a pressed face reuses the same layout shifted by one pixel. The focus dots come last, written
 * straight into the finished image.
 */
#include "resources/pictures/button_face.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "resources/pictures/drawing.h"
#include "resources/pictures/icons.h"

namespace pictures {

namespace {

constexpr int LargestIcon = 16;
// Lower limit for an icon beside a word, used once the last font is being tried.
constexpr int SmallestIcon = 11;
constexpr int IconGive = 2;  // pixels an icon may lose before the word takes a smaller font
constexpr int FocusMargin = 1;  // beyond the word's advance, which has room of its own

// Each pass moves one pixel inwards and shortens its lines by one, so white and grey meet along a
// diagonal. The pixels on that diagonal, at the top right and bottom left, get neither colour and
// keep the face grey.
void RaisedBevel(QPainter& p, const QRect& r, int depth) {
    for (int i = 0; i < depth; ++i) {
        Fill(p, QRect(r.left() + i + 1, r.bottom() - i, r.width() - i - 1, 1), ShadowGrey);
        Fill(p, QRect(r.right() - i, r.top() + i + 1, 1, r.height() - i - 1), ShadowGrey);
        Fill(p, QRect(r.left(), r.top() + i, r.width() - i - 1, 1), Qt::white);
        Fill(p, QRect(r.left() + i, r.top(), 1, r.height() - i - 1), Qt::white);
    }
}

void SunkenBevel(QPainter& p, const QRect& r) {
    Fill(p, QRect(r.left(), r.top(), r.width(), 1), ShadowGrey);
    Fill(p, QRect(r.left(), r.top(), 1, r.height()), ShadowGrey);
}

// Every second pixel black along the edges of r, as the system draws focus.
void FocusRectangle(QImage& image, const QRect& r) {
    // The dots depend on x + y in image coordinates, so the pattern runs on evenly round the
    // corners. setPixel needs coordinates inside the image, which the caller ensures by clipping
    // r.
    const QRgb black = qRgb(0, 0, 0);
    for (int x = r.left(); x <= r.right(); ++x) {
        if ((x + r.top()) % 2 == 0) image.setPixel(x, r.top(), black);
        if ((x + r.bottom()) % 2 == 0) image.setPixel(x, r.bottom(), black);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if ((r.left() + y) % 2 == 0) image.setPixel(r.left(), y, black);
        if ((r.right() + y) % 2 == 0) image.setPixel(r.right(), y, black);
    }
}

struct Layout {
    QRect icon;  // empty: no icon
    QFont font;
    QRect word;  // the word's box; empty: no word
    // The y that drawText expects, in image coordinates; it has to move together with word.
    int baseline = 0;
};

// Rounds the way Grid::length does, so widths measured here agree with the icon's grid edges: 3
// sixteenths of a 14-pixel side are 2.625, hence 3.
int Sixteenths(int side, double units) {
    return static_cast<int>(std::lround(side * units / 16));
}

struct WordFont {
    int pixels;
    bool narrow;
};

// Tried in this order until the word fits beside or below its icon.
constexpr std::array WordFonts{WordFont{12, false}, WordFont{11, false}, WordFont{11, true},
                                WordFont{10, true},  WordFont{9, true},   WordFont{8, true}};

// Places icon and word in the content box: side by side on the flat faces, the icon
// above the word on the tall ones. The word takes the largest font that fits with room
// for the focus rectangle beside it; on the flat faces the icon may give up a few
// pixels first, and more only when even the smallest font does not fit.
Layout Arrange(const ButtonPicture& button, const QRect& content, const QImage& device) {
    Layout layout;
    const QString word = QString::fromUtf8(button.word);
    const bool hasIcon = button.icon != Icon::None;
    // Without a word the icon is centred with at least one pixel free on each side: a 22 x 20
    // button has an 18 x 16 content box and so a 14-pixel icon. The word box stays empty, which
    // makes the painting step skip the text.
    if (word.isEmpty()) {
        const int side = std::min({LargestIcon, content.width() - 2, content.height() - 2});
        layout.icon = QRect(0, 0, side, side);
        layout.icon.moveCenter(content.center());
        return layout;
    }
    const bool stacked = hasIcon && content.height() >= 30;
    // A 22-pixel face leaves 22 - 2 - 2 = 18 pixels of height and starts with the 11-pixel font; a
    // 26-pixel face leaves 26 - 2 - 4 = 20 and may try 12.
    const int firstFont = content.height() >= 20 ? 0 : 1;
    for (std::size_t f = firstFont; f < WordFonts.size(); ++f) {
        const bool lastFont = f + 1 == WordFonts.size();
        layout.font = PictureFont(WordFonts[f].pixels, WordFonts[f].narrow);
        const QFontMetrics metrics(layout.font, &device);
        const int textWidth = metrics.horizontalAdvance(word);
        const int textHeight = metrics.ascent() + metrics.descent();
        if (stacked) {
            // Stacked, the width alone can refuse a font; a lack of height is met by shrinking the
            // icon. With 33 pixels of height and a text 14 high, the icon gets 16, the gap 1, and
            // the block of 31 starts one pixel down.
            if (textWidth + 2 * FocusMargin > content.width() && !lastFont) continue;
            const int iconSide = std::min(LargestIcon, content.height() - textHeight - 1);
            const int gap = std::max(0, (content.height() - iconSide - textHeight) / 3);
            const int height = iconSide + gap + textHeight;
            const int top = content.top() + (content.height() - height + 1) / 2;
            layout.icon = QRect(content.left() + (content.width() - iconSide + 1) / 2, top,
                                iconSide, iconSide);
            layout.word = QRect(content.left() + (content.width() - textWidth + 1) / 2,
                                top + iconSide + gap, textWidth, textHeight);
            layout.baseline = layout.word.top() + metrics.ascent();
            return layout;
        }
        const int largest = hasIcon ? std::min(LargestIcon, content.height() - 2) : 0;
        // Where the largest side is 16, the earlier fonts try icons of 16, 15 and 14, and the last
        // font goes on down to 11. Without an icon both limits are 0 and the loop runs once.
        const int smallest = !hasIcon ? 0
                             : lastFont ? std::min(largest, SmallestIcon)
                                        : std::max(0, largest - IconGive);
        const IconColumns columns = ColumnsOf(button.icon);
        for (int iconSide = largest; iconSide >= smallest; --iconSide) {
            // Blank columns at the sides of the icon don't count as width. A yellow page at 16
            // pixels covers columns 3 to 13.5, so skipped is 3 and ink is 14 - 3 = 11.
            const int skipped = Sixteenths(iconSide, columns.from);
            const int ink = hasIcon ? Sixteenths(iconSide, columns.to) - skipped : 0;
            // Beside an icon the word's left focus margin falls into the gap, so just the right
            // one is reserved.
            const int room = content.width() - (hasIcon ? FocusMargin : 2 * FocusMargin);
            const int gap = hasIcon ? (ink + textWidth + 3 <= room ? 3 : 2) : 0;
            const int width = ink + gap + textWidth;
            // The last font with the smallest icon is taken even when it is too wide, so the
            // search ends with a layout in any case.
            if (width > room && !(lastFont && iconSide == smallest)) continue;
            // Centring rounds towards the right and could use up the right focus margin: 39 pixels
            // in a 40-pixel box would start at 1, and the limit 40 - 1 - 39 pulls that back to 0.
            const int left = std::min(content.left() + (content.width() - width + 1) / 2,
                                      content.right() + 1 - FocusMargin - width);
            if (hasIcon) {
                // Moved back by the blank columns, so that the ink rather than the box starts at
                // left.
                layout.icon = QRect(left - skipped,
                                    content.top() + (content.height() - iconSide + 1) / 2,
                                    iconSide, iconSide);
            }
            layout.word = QRect(left + ink + gap,
                                content.top() + (content.height() - textHeight + 1) / 2,
                                textWidth, textHeight);
            layout.baseline = layout.word.top() + metrics.ascent();
            return layout;
        }
    }
    return layout;
}

}  // namespace

QImage DrawButtonFace(const ButtonPicture& button, QSize size, Face face) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(FaceGrey);
    const int depth = size.height() >= 26 ? 2 : 1;
    const QRect inner = image.rect().adjusted(1, 1, -1, -1);
    const QRect content = inner.adjusted(depth, depth, -depth, -depth);
    Layout layout = Arrange(button, content, image);
    {
        // The painter has to be finished before the focus dots are set directly and the image is
        // returned, hence the block around it.
        QPainter p(&image);
        Frame(p, image.rect(), Qt::black);
        if (face == Face::Pressed) {
            SunkenBevel(p, inner);
            // Icon, word and baseline move together. The content box was computed with the raised
            // depth, so the shift against the normal face is exactly one pixel.
            layout.icon.translate(1, 1);
            layout.word.translate(1, 1);
            layout.baseline += 1;
        } else {
            RaisedBevel(p, inner, depth);
        }
        if (!layout.icon.isEmpty()) DrawIcon(p, button.icon, layout.icon);
        if (!layout.word.isEmpty()) {
            p.setFont(layout.font);
            p.setPen(Qt::black);
            p.drawText(layout.word.left(), layout.baseline, QString::fromUtf8(button.word));
        }
    }
    if (face == Face::Focused) {
        const QRect target = layout.word.isEmpty() ? layout.icon : layout.word;
        // Clipping keeps the dots off the black frame and the outer bevel line: on a 44 x 22 face
        // they stay within x 2-41 and y 2-19.
        const QRect around = target.adjusted(-FocusMargin, -1, FocusMargin, 1);
        FocusRectangle(image, around.intersected(inner.adjusted(1, 1, -1, -1)));
    }
    return image;
}

}  // namespace pictures
