/*
 * Checks the pictures that the program draws in code and finds by number. For buttons the number
 * is a base plus a control id: 1000 for the normal face, 3000 for the pressed and 5000 for the
 * focused one. The table of sizes runs the same face tests over each listed control, and the other
 * tests cover single pictures such as the title, the spine, the weekday headings and the icon.
 * Since text may look different with other fonts, most content is judged by counting pixels of a
 * kind, while sizes and bevels are checked exactly.
 */
#include "resources/pictures/pictures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <vector>

namespace {

// Text needs a QGuiApplication; one serves every test of the executable.
class PicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt allows one application object per process, so an existing one is used.
        if (QCoreApplication::instance() != nullptr) return;
        // A platform chosen from outside is kept. The default must be set before the application
        // is built, because the constructor loads the platform plugin.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // These are static because QGuiApplication keeps a reference to argc and uses argv for as
        // long as it lives, which here is until the process ends.
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
};

// qRgb sets alpha to 255, so comparing a pixel with these constants also demands that it is fully
// opaque.
const QRgb FaceGrey = qRgb(192, 192, 192);
const QRgb White = qRgb(255, 255, 255);
const QRgb ShadowGrey = qRgb(128, 128, 128);
const QRgb Black = qRgb(0, 0, 0);

// The area must lie inside the image. bottom() and right() of a QRect are the last row and column
// inside it, so the loops include them. The match is a plain function pointer, which takes only
// lambdas without captures.
int CountPixels(const QImage& image, const QRect& area, bool (*match)(QRgb)) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(image.pixel(x, y))) ++count;
        }
    }
    return count;
}

bool IsFaceGrey(QRgb c) { return c == FaceGrey; }
// The bevel's shadow has a grey value of 128 and does not count as dark; black text does.
bool IsDark(QRgb c) { return qGray(c) < 100; }

struct FaceCase {
    // The id without its base, so one row covers the normal, pressed and focused face.
    int control;
    int width;
    int height;
};

const std::vector<FaceCase> Faces{
    {110, 44, 22},  {111, 44, 22},  {112, 44, 22}, {138, 44, 22}, {113, 65, 26},
    {115, 83, 26},  {116, 62, 26},  {117, 62, 26}, {118, 44, 22}, {150, 44, 22},
    {119, 48, 18},  {121, 48, 18},  {122, 40, 22}, {123, 40, 22}, {131, 62, 26},
    {135, 44, 22},  {136, 44, 22},  {137, 62, 26}, {139, 62, 26}, {142, 28, 22},
    {143, 28, 22},  {144, 145, 26}, {147, 62, 26}, {231, 22, 20}, {232, 22, 20},
    {233, 22, 20},  {245, 22, 20},  {246, 22, 20}, {247, 22, 20}, {234, 61, 26},
    {235, 63, 39},  {237, 63, 39},  {260, 61, 26}, {265, 76, 26}, {266, 62, 26},
    {267, 65, 26},  {292, 63, 39},  {293, 63, 39}, {294, 63, 39}, {295, 63, 39},
    {296, 63, 39},  {101, 63, 39},
};

// PicturesTest brings the application object and WithParamInterface the table row.
class ButtonFaces : public PicturesTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(ButtonFaces, EveryFaceHasTheListedSizeAndShowsSomething) {
    const FaceCase c = GetParam();
    for (int base : {1000, 3000, 5000}) {
        SCOPED_TRACE(base + c.control);
        const QImage face = pictures::DrawPicture(base + c.control);
        ASSERT_EQ(face.size(), QSize(c.width, c.height));
        // Cuts off the bevel, whose black frame would otherwise count as content. A 44 by 22 face
        // leaves 38 by 16, or 608 pixels, of which more than 152 must be face grey.
        const QRect content = face.rect().adjusted(3, 3, -3, -3);
        EXPECT_GT(CountPixels(face, content, IsFaceGrey), content.width() * content.height() / 4);
        EXPECT_GT(CountPixels(face, content, IsDark), 4);
    }
}

// Icon and word stay inside the bevel: a word too wide for its face would cut
// through the 3D edge.
TEST_P(ButtonFaces, BevelFramesTheContent) {
    const FaceCase c = GetParam();
    const int w = c.width;
    const int h = c.height;
    // The pressed face is left out here because its light and shadow edges differ; it is checked
    // further down.
    for (int base : {1000, 5000}) {
        SCOPED_TRACE(base + c.control);
        const QImage face = pictures::DrawPicture(base + c.control);
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(face.pixel(x, 0), Black) << x;
            ASSERT_EQ(face.pixel(x, h - 1), Black) << x;
        }
        // The light and shadow loops leave out the pixels at the top right and bottom left, where
        // the two edges meet.
        for (int x = 1; x < w - 2; ++x) ASSERT_EQ(face.pixel(x, 1), White) << x;
        for (int y = 1; y < h - 2; ++y) ASSERT_EQ(face.pixel(1, y), White) << y;
        for (int x = 2; x < w - 1; ++x) ASSERT_EQ(face.pixel(x, h - 2), ShadowGrey) << x;
        for (int y = 2; y < h - 1; ++y) ASSERT_EQ(face.pixel(w - 2, y), ShadowGrey) << y;
    }
    // Pressed, the shadow moves to the top and left, and the inner bottom edge must no longer have
    // it.
    const QImage pressed = pictures::DrawPicture(3000 + c.control);
    for (int x = 1; x < w - 1; ++x) ASSERT_EQ(pressed.pixel(x, 1), ShadowGrey) << x;
    for (int y = 1; y < h - 1; ++y) ASSERT_EQ(pressed.pixel(1, y), ShadowGrey) << y;
    for (int x = 2; x < w - 1; ++x) ASSERT_NE(pressed.pixel(x, h - 2), ShadowGrey) << x;
}

TEST_P(ButtonFaces, PressedAndFocusedFacesDifferFromTheNormalOne) {
    const int control = GetParam().control;
    const QImage normal = pictures::DrawPicture(1000 + control);
    EXPECT_NE(pictures::DrawPicture(3000 + control), normal);
    EXPECT_NE(pictures::DrawPicture(5000 + control), normal);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ButtonFaces, ::testing::ValuesIn(Faces),
                         [](const auto& testCase) {
                             // Test names must be unique, so a control id may appear only once in
                             // the table.
                             return std::to_string(testCase.param.control);
                         });

TEST_F(PicturesTest, PressedFaceShiftsTheContentOnePixelDownRight) {
    const QImage normal = pictures::DrawPicture(1113);
    const QImage pressed = pictures::DrawPicture(3113);
    // The margin of 4 leaves room for the shift: moved by one pixel, the area still ends 3 pixels
    // before the right and bottom edges, inside the bevel.
    const QRect content = normal.rect().adjusted(4, 4, -4, -4);
    EXPECT_EQ(pressed.copy(content.translated(1, 1)), normal.copy(content));
}

TEST_F(PicturesTest, SetUpHasLowResolutionFacesOnlyThere) {
    // Control 101 in its three states, 30 pixels high instead of the 39 of its ordinary face.
    for (int id : {2101, 4101, 6101}) {
        SCOPED_TRACE(id);
        const QImage face = pictures::DrawPicture(id);
        EXPECT_EQ(face.size(), QSize(63, 30));
        EXPECT_GT(CountPixels(face, face.rect().adjusted(3, 3, -3, -3), IsDark), 4);
    }
    EXPECT_NE(pictures::DrawPicture(2101), pictures::DrawPicture(4101));
    // Controls 110 and 237 have ordinary faces but none in low resolution, so the result is a null
    // image and not a substitute.
    EXPECT_TRUE(pictures::DrawPicture(2110).isNull());
    EXPECT_TRUE(pictures::DrawPicture(4237).isNull());
}

TEST_F(PicturesTest, UnknownIdsGiveNullImages) {
    // Includes a control id without its base, ids missing from the table, and neighbours of valid
    // ones: the title exists only as 1244, the spine only as 1803, and the headings end at 1606.
    for (int id : {-1, 0, 110, 999, 1000, 1100, 1120, 1999, 3244, 5244, 1607, 3600, 5803, 1804,
                   7101, 9110, 100000}) {
        EXPECT_TRUE(pictures::DrawPicture(id).isNull()) << id;
    }
}

TEST_F(PicturesTest, TitlePicture) {
    const QImage title = pictures::DrawPicture(1244);
    ASSERT_EQ(title.size(), QSize(230, 105));
    // Dark and light pixels must both be present, so a title filled with one colour fails.
    EXPECT_GT(CountPixels(title, title.rect(), IsDark), 100);
    EXPECT_GT(CountPixels(title, title.rect(), [](QRgb c) { return qGray(c) > 200; }), 100);
}

TEST_F(PicturesTest, SpineIsATealBandWithBlackRings) {
    const QImage spine = pictures::DrawPicture(1803);
    ASSERT_EQ(spine.size(), QSize(35, 382));
    const auto teal = [](QRgb c) {
        // Equal green and blue with little red makes teal of any brightness above the limit, so
        // shading on the band is allowed.
        return qRed(c) < 40 && qGreen(c) > 60 && qGreen(c) == qBlue(c);
    };
    // More than half of the 13370 pixels, that is over 6685, must be teal.
    EXPECT_GT(CountPixels(spine, spine.rect(), teal), 35 * 382 / 2);
    EXPECT_GT(CountPixels(spine, spine.rect(), [](QRgb c) { return qGray(c) < 20; }), 200);
    // The spine shows only its top part when its window is short, so rings start near
    // the top.
    EXPECT_GT(CountPixels(spine, QRect(0, 0, 35, 40), [](QRgb c) { return qGray(c) < 20; }), 20);
}

TEST_F(PicturesTest, WeekdayHeadingsSundayInDarkRed) {
    const auto darkRed = [](QRgb c) { return qRed(c) > 80 && qGreen(c) < 40 && qBlue(c) < 40; };
    // The two tests do not overlap for a red of 128, 0, 0: its grey value is 44, above the limit
    // for black.
    const auto black = [](QRgb c) { return qGray(c) < 40; };
    for (int id = 1600; id <= 1606; ++id) {
        SCOPED_TRACE(id);
        const QImage heading = pictures::DrawPicture(id);
        ASSERT_EQ(heading.size(), QSize(38, 16));
        EXPECT_EQ(heading.pixel(0, 0), FaceGrey);
        const bool sunday = id == 1600;
        // Comparing with sunday checks both directions: the first heading must have the red, and
        // the other six must not.
        EXPECT_EQ(CountPixels(heading, heading.rect(), darkRed) > 10, sunday);
        EXPECT_EQ(CountPixels(heading, heading.rect(), black) > 10, !sunday);
    }
    // Two weekdays with the same colours must still differ, so one word drawn for all of them
    // would fail.
    EXPECT_NE(pictures::DrawPicture(1601), pictures::DrawPicture(1602));
}

TEST_F(PicturesTest, ProgramIcon) {
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        const QImage icon = pictures::DrawProgramIcon(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        // The top right corner is transparent, so the icon does not fill its square.
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, 0)), 0);
        // More than half must be fully opaque, for size 32 over 512 of 1024 pixels.
        EXPECT_GT(CountPixels(icon, icon.rect(), [](QRgb c) { return qAlpha(c) == 255; }),
                  size * size / 2);
    }
    EXPECT_TRUE(pictures::DrawProgramIcon(0).isNull());
}

}  // namespace
