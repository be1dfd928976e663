/*
 * Draws each button icon from plain shapes on a 16 x 16 design grid scaled to the box it is given.
 * DrawIcon builds the Grid and hands it to the one function that paints the wanted icon; these
 * share FillSmooth and Polygon for slanted or round shapes and the box helpers for straight ones.
 * Later shapes cover earlier ones, so the order of calls inside an icon is part of its design.
 * ColumnsOf repeats the horizontal extent of the drawings for the layout code and has to be kept
 * in step with them.
 */
#include "resources/pictures/icons.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>

#include "resources/pictures/drawing.h"

namespace pictures {

namespace {

const QColor Outline(0, 0, 0);

// Shapes with slanted or round edges are smoothed; boxes stay on whole pixels.
void FillSmooth(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& line,
                double lineWidth = 1.0) {
    // Saving the state keeps smoothing, pen and brush from reaching the shapes drawn afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // An invalid colour, such as a plain QColor(), asks for no outline.
    p.setPen(line.isValid() ? QPen(line, lineWidth) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QPainterPath Polygon(const Grid& g, std::initializer_list<std::pair<double, double>> points) {
    QPolygonF polygon;
    for (const auto& [u, v] : points) polygon << g.at(u, v);
    QPainterPath path;
    path.addPolygon(polygon);
    // Without this the outline would lack the side from the last point back to the first.
    path.closeSubpath();
    return path;
}

// A sheet of paper with its top right corner folded over, ruled with grey lines.
QRect Page(QPainter& p, const Grid& g, const QColor& paper, const QColor& fold) {
    const QRect page = g.rect(3, 1, 13.5, 15);
    FramedBox(p, page, paper, Outline);
    // The fold's size. In a 16-pixel box the page spans x 3-13 and y 1-14, and f is 4, so the fold
    // occupies x 9-13 and y 1-5. The minimum of 2 keeps a fold visible on small icons.
    const int f = std::max(2, g.length(3.5));
    const int right = page.right();
    const int top = page.top();
    for (int row = 0; row <= f; ++row) {
        const int diagonal = right - f + row;
        // Going down the rows, the diagonal moves right by one pixel. What lies right of it is
        // painted in the face colour, which cuts the corner off the framed page; the fold colour
        // fills the triangle left of it, and the outline pixels go on top.
        if (row < f) Fill(p, QRect(diagonal + 1, top + row, right - diagonal, 1), FaceGrey);
        Fill(p, QRect(right - f + 1, top + row, std::max(0, row - 1), 1), fold);
        Fill(p, QRect(diagonal, top + row, 1, 1), Outline);
        Fill(p, QRect(right - f, top + row, 1, 1), Outline);
    }
    Fill(p, QRect(right - f, top + f, f + 1, 1), Outline);
    const QColor rule(150, 150, 150);
    for (int y = top + 3; y <= page.bottom() - 2; y += 2) {
        // Lines level with the fold stop short of it. At 16 pixels the line at y 4 covers x 5-7,
        // and those from y 6 on cover x 5-11.
        const int end = y <= top + f ? right - f - 2 : right - 2;
        Fill(p, QRect(page.left() + 2, y, end - page.left() - 1, 1), rule);
    }
    return page;
}

void YellowPage(QPainter& p, const Grid& g) {
    Page(p, g, QColor(255, 240, 80), QColor(200, 170, 30));
}

void NewPage(QPainter& p, const Grid& g) {
    Page(p, g, Qt::white, QColor(200, 200, 200));
    // A spark at the corner: the page is fresh.
    QPainterPath star;
    // Sixteen points, 22.5 degrees apart, alternate between an outer and an inner radius and give
    // eight spikes. The spike pointing left ends at 4 - 4 = 0, which is why ColumnsOf starts this
    // icon at column 0.
    QPolygonF points;
    for (int i = 0; i < 16; ++i) {
        const double radius = i % 2 == 0 ? 4.0 : 1.6;
        const double angle = i * 3.14159265358979 / 8.0;
        points << g.at(4.0 + radius * std::cos(angle), 4.5 + radius * std::sin(angle));
    }
    star.addPolygon(points);
    star.closeSubpath();
    FillSmooth(p, star, QColor(255, 220, 0), QColor(200, 60, 0));
}

void WasteBin(QPainter& p, const Grid& g) {
    const QRect handle = g.rect(6, 1, 10, 3.5);
    Frame(p, handle, Outline);
    // The lid overlaps the lower end of the handle and so is painted after it.
    FramedBox(p, g.rect(2.5, 3, 13.5, 5), QColor(170, 170, 170), Outline);
    const QRect body = g.rect(3.5, 5, 12.5, 15);
    FramedBox(p, body, QColor(230, 230, 230), Outline);
    for (double u : {5.5, 8.0, 10.5}) {
        Fill(p, QRect(g.x(u), body.top() + 2, 1, body.height() - 4), ShadowGrey);
    }
}

void Magnifier(QPainter& p, const Grid& g) {
    QPainterPath handle;
    // The handle starts inside the rim of the lens, about 10 on the diagonal, so the lens painted
    // over it hides the joint.
    handle.moveTo(g.at(9.5, 9.5));
    handle.lineTo(g.at(14.5, 14.5));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Line widths scale with the icon but have a lower limit, here 2 pixels, so that they don't
    // fade at small sizes.
    p.setPen(QPen(QColor(96, 48, 0), std::max(2.0, 2.6 * g.unit()), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(handle);
    p.restore();
    QPainterPath lens;
    lens.addEllipse(g.at(6.5, 6.5), 5.0 * g.unit(), 5.0 * g.unit());
    FillSmooth(p, lens, QColor(205, 240, 255), Outline, std::max(1.5, 1.5 * g.unit()));
    QPainterPath shine;
    shine.addEllipse(g.at(5.0, 5.0), 1.3 * g.unit(), 1.3 * g.unit());
    FillSmooth(p, shine, Qt::white, QColor());
}

void Door(QPainter& p, const Grid& g) {
    const QRect doorway = g.rect(3, 1, 13, 15);
    FramedBox(p, doorway, QColor(255, 255, 200), Outline);
    // The door stands open towards us, hinged on the left.
    FillSmooth(p, Polygon(g, {{3.5, 1.5}, {9.0, 3.0}, {9.0, 15.8}, {3.5, 14.5}}),
               QColor(170, 90, 40), Outline);
    QPainterPath knob;
    knob.addEllipse(g.at(7.6, 9.0), 0.9 * g.unit(), 0.9 * g.unit());
    FillSmooth(p, knob, QColor(255, 210, 0), QColor());
}

void Printer(QPainter& p, const Grid& g) {
    // Painted from back to front: the sheet going in, the body over its lower end, and the printed
    // sheet over the body's front.
    FramedBox(p, g.rect(4.5, 1, 11.5, 7), Qt::white, Outline);
    const QRect body = g.rect(1.5, 6, 14.5, 12);
    FramedBox(p, body, QColor(160, 160, 160), Outline);
    Fill(p, QRect(body.left() + 1, body.top() + 1, body.width() - 2, 1), QColor(220, 220, 220));
    Fill(p, g.rect(11, 8, 13, 9.5), QColor(0, 200, 0));
    FramedBox(p, g.rect(3.5, 10.5, 12.5, 15), Qt::white, Outline);
    for (int y = g.y(12); y < g.y(14.5); y += 2) {
        Fill(p, QRect(g.x(5), y, g.x(11) - g.x(5), 1), ShadowGrey);
    }
}

void Information(QPainter& p, const Grid& g) {
    QPainterPath disc;
    disc.addEllipse(g.at(8, 8), 7.2 * g.unit(), 7.2 * g.unit());
    FillSmooth(p, disc, QColor(0, 0, 200), QColor(0, 0, 96));
    // The letter is made of whole-pixel boxes, a stem and a square dot of the same width. Both use
    // the same left edge, so they line up at any rounding.
    const int stem = std::max(2, g.length(2.4));
    const int left = g.x(8) - stem / 2;
    Fill(p, QRect(left, g.y(6.5), stem, g.y(12.8) - g.y(6.5)), Qt::white);
    Fill(p, QRect(left, g.y(3.2), stem, stem), Qt::white);
}

void Books(QPainter& p, const Grid& g) {
    struct Book {
        double left, top, right;
        QColor cover;
    };
    // Neighbouring books share an edge value, 5.5 and 10, and so stand side by side without a gap:
    // at 16 pixels they cover x 2-5, 6-9 and 10-14.
    const std::array<Book, 3> books{Book{1.5, 3, 5.5, QColor(200, 0, 0)},
                                    Book{5.5, 1, 10, QColor(0, 60, 200)},
                                    Book{10, 4, 14.5, QColor(0, 140, 0)}};
    for (const Book& book : books) {
        const QRect spine = g.rect(book.left, book.top, book.right, 15);
        FramedBox(p, spine, book.cover, Outline);
        const QColor band(255, 220, 0);
        Fill(p, QRect(spine.left() + 1, spine.top() + 2, spine.width() - 2, 1), band);
        Fill(p, QRect(spine.left() + 1, spine.bottom() - 2, spine.width() - 2, 1), band);
    }
}

void BarChart(QPainter& p, const Grid& g) {
    FramedBox(p, g.rect(3.5, 9, 6.5, 14), QColor(220, 0, 0), Outline);
    FramedBox(p, g.rect(7.5, 6, 10.5, 14), QColor(0, 170, 0), Outline);
    FramedBox(p, g.rect(11.5, 2.5, 14.5, 14), QColor(0, 60, 220), Outline);
    Fill(p, QRect(g.x(1.5), g.y(1), 1, g.y(15) - g.y(1)), Outline);
    // Bars end one pixel above y(14), so this axis lies directly under them. It reaches 15.5, the
    // right limit given in ColumnsOf.
    Fill(p, QRect(g.x(1.5), g.y(14), g.x(15.5) - g.x(1.5), 1), Outline);
}

void Calendar(QPainter& p, const Grid& g) {
    const QRect sheet = g.rect(1, 2, 15, 15);
    FramedBox(p, sheet, Qt::white, Outline);
    const QRect header = g.rect(1, 2, 15, 5.5);
    FramedBox(p, header, QColor(200, 0, 0), Outline);
    for (double u : {4.0, 11.0}) Fill(p, g.rect(u, 1, u + 1.5, 4), QColor(64, 64, 64));
    // At least 2, because each dash is step - 1 pixels wide and needs a blank pixel after it.
    const int step = std::max(2, g.length(3));
    int column = 0;
    for (int y = header.bottom() + 2; y < sheet.bottom() - 1; y += std::max(2, g.length(2.5))) {
        for (int x = sheet.left() + 2; x < sheet.right() - 1; x += step) {
            // The counter runs on across the rows, so just the sixth dash is red. At 16 pixels a
            // row holds four dashes, which puts it second in the second row.
            Fill(p, QRect(x, y, step - 1, 1), column++ == 5 ? QColor(200, 0, 0) : ShadowGrey);
        }
    }
}

void Rainbow(QPainter& p, const Grid& g) {
    const std::array<QColor, 5> bands{QColor(230, 0, 0), QColor(255, 150, 0), QColor(255, 240, 0),
                                      QColor(0, 180, 0), QColor(0, 80, 230)};
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double width = 1.4 * g.unit();
    double radius = 7.8;
    for (const QColor& band : bands) {
        p.setPen(QPen(band, width, Qt::SolidLine, Qt::FlatCap));
        const QPointF centre = g.at(8, 12.5);
        // The pen is centred on its path, so half its width is taken off to make radius the band's
        // outer edge. Each band then ends where the next begins: 7.8, 6.4, 5.0 and so on.
        const double r = radius * g.unit() - width / 2;
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half circle.
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 0, 180 * 16);
        radius -= 1.4;
    }
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    p.setBrush(Qt::white);
    for (double u : {1.8, 14.2}) {
        QPainterPath cloud;
        cloud.addEllipse(g.at(u - 1.0, 13.0), 1.8 * g.unit(), 1.5 * g.unit());
        cloud.addEllipse(g.at(u + 1.0, 13.2), 1.6 * g.unit(), 1.3 * g.unit());
        // Merging the two ellipses removes the outline where they overlap. The clouds come after
        // the bands to cover their cut ends.
        p.drawPath(cloud.simplified());
    }
    p.restore();
}

void Exclamation(QPainter& p, const Grid& g) {
    FillSmooth(p, Polygon(g, {{8, 0.8}, {15.5, 15}, {0.5, 15}}), QColor(255, 230, 0),
               Outline);
    // Stroke and dot share width and left edge, as in Information.
    const int stroke = std::max(2, g.length(2));
    const int left = g.x(8) - stroke / 2;
    Fill(p, QRect(left, g.y(5), stroke, g.y(11) - g.y(5)), Outline);
    Fill(p, QRect(left, g.y(12), stroke, stroke), Outline);
}

void GreenCross(QPainter& p, const Grid& g) {
    const QRect across = g.rect(1, 6, 15, 10);
    const QRect upright = g.rect(6, 1, 10, 15);
    const QColor dark(0, 90, 0);
    // Both dark bars go down before either light one. Painted bar by bar, the second dark edge
    // would cut across the centre of the first.
    Fill(p, across, dark);
    Fill(p, upright, dark);
    Fill(p, across.adjusted(1, 1, -1, -1), QColor(0, 190, 0));
    Fill(p, upright.adjusted(1, 1, -1, -1), QColor(0, 190, 0));
}

void GreenArrow(QPainter& p, const Grid& g) {
    FillSmooth(p,
               Polygon(g, {{1, 6}, {8, 6}, {8, 2}, {15, 8}, {8, 14}, {8, 10}, {1, 10}}),
               QColor(0, 190, 0), QColor(0, 90, 0));
}

void Spanner(QPainter& p, const Grid& g) {
    // Drawn lying flat, then turned so that the jaw points to the top right.
    const double u = g.unit();
    QPainterPath handle;
    // Coordinates are relative to the icon's centre, with the handle along the x axis from -10 to
    // 4, ending inside the head, which spans 1.5 to 8.9.
    handle.addRoundedRect(QRectF(-10.0 * u, -1.5 * u, 14 * u, 3.0 * u), 1.5 * u, 1.5 * u);
    QPainterPath head;
    head.addEllipse(QPointF(5.2 * u, 0), 3.7 * u, 3.7 * u);
    QPainterPath jaw;
    jaw.addRect(QRectF(5.4 * u, -1.5 * u, 5 * u, 3.0 * u));
    // The jaw reaches to 10.4, past the edge of the head, so subtracting it leaves an open mouth
    // instead of a hole.
    const QPainterPath spanner = handle.united(head).subtracted(jaw);
    p.save();
    // The move comes before the turn, so that the rotation is about the icon's centre. With y
    // pointing down, -45 degrees swings the x axis to the top right.
    p.translate(g.at(8, 8));
    p.rotate(-45);
    FillSmooth(p, spanner, QColor(170, 175, 190), Outline);
    p.restore();
}

}  // namespace

// Arrange uses these limits to set the word close to the ink. Too narrow a range would let the
// word run into the icon, so a change to a drawing's left or right edge belongs here too. The
// switch has no default, which lets the compiler warn about an icon that was not considered.
IconColumns ColumnsOf(Icon icon) {
    switch (icon) {
        case Icon::YellowPage: return {3, 13.5};
        case Icon::NewPage: return {0, 13.5};
        case Icon::WasteBin: return {2.5, 13.5};
        case Icon::Door: return {3, 13};
        case Icon::Printer:
        case Icon::Books: return {1.5, 14.5};
        case Icon::BarChart: return {1.5, 15.5};
        case Icon::Magnifier: return {0.5, 15.5};
        case Icon::Calendar:
        case Icon::GreenCross:
        case Icon::GreenArrow: return {1, 15};
        case Icon::None:
        case Icon::Information:
        case Icon::Rainbow:
        case Icon::Exclamation:
        case Icon::Spanner: break;
    }
    // Icons without limits of their own count as filling the whole box.
    return {0, 16};
}

// The box should be square, because Grid takes its scale from the width alone. Icon::None paints
// nothing.
void DrawIcon(QPainter& painter, Icon icon, const QRect& box) {
    const Grid g(box);
    switch (icon) {
        case Icon::None: return;
        case Icon::YellowPage: return YellowPage(painter, g);
        case Icon::WasteBin: return WasteBin(painter, g);
        case Icon::Magnifier: return Magnifier(painter, g);
        case Icon::Door: return Door(painter, g);
        case Icon::Printer: return Printer(painter, g);
        case Icon::Information: return Information(painter, g);
        case Icon::NewPage: return NewPage(painter, g);
        case Icon::Books: return Books(painter, g);
        case Icon::BarChart: return BarChart(painter, g);
        case Icon::Calendar: return Calendar(painter, g);
        case Icon::Rainbow: return Rainbow(painter, g);
        case Icon::Exclamation: return Exclamation(painter, g);
        case Icon::GreenCross: return GreenCross(painter, g);
        case Icon::GreenArrow: return GreenArrow(painter, g);
        case Icon::Spanner: return Spanner(painter, g);
    }
}

}  // namespace pictures
