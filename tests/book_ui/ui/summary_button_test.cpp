/*
 * Sends mouse events to a summary button in a small host window and checks the outcome in three
 * ways: the button's state, the signals and commands it gives out, and the pixels of a grabbed
 * image. A left click is posted, so those tests run the event loop before they count it, while a
 * right press acts before the press call returns. The drawing tests switch smoothing off and look
 * for one exact text colour, which lets them measure where the text lies.
 */
#include "book_ui/summary_button.h"

#include <QMouseEvent>
#include <QSignalSpy>

#include "appearance/ui/qt_color.h"
#include "book_ui/summary_button_layout.h"
#include "platform/ui/child_window.h"
#include "tests/book_ui/ui/book_look_fixture.h"

namespace {

using namespace book_ui;

// The bevel is compared with these by exact equality, so a slightly different shade counts as a
// failure.
const QColor White(255, 255, 255);
const QColor DarkGrey(128, 128, 128);

// A template window standing in for the table of contents: it records its commands.
class HostWindow : public platform::ChildWindow {
public:
    HostWindow() : platform::ChildWindow(nullptr, "HOST") { resize(400, 120); }
    // Keeps the ids in order of arrival, so a test can tell a missing command from a repeated one.
    void command(int id) override { commands.push_back(id); }
    std::vector<int> commands;
};

// Returns an owning pointer because setColumns takes the list over. The 1 given to each column
// aligns its text to the left.
std::unique_ptr<std::vector<ColumnItem>> Columns(std::initializer_list<std::pair<const char*, int16_t>> items) {
    auto columns = std::make_unique<std::vector<ColumnItem>>();
    for (const auto& [text, width] : items) columns->emplace_back(text, width, 1, 0);
    return columns;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // Watches from outside, so the button needs no counting code of its own.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false lets every event go on to the widget, so counting does not change how it
    // paints.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class SummaryButtonTest : public BookLookTest {
protected:
    void SetUp() override {
        // The host is the Qt parent and deletes the button, so the plain pointer must not be
        // deleted here.
        button = new SummaryButton(160, &host);
        button->setGeometry(10, 10, 230, 20);
        button->setColumns(Columns({{"Bank", 110}, {"Web", 80}}));
        ShowWindow(&host);
    }

    // Grabbing renders the button afresh, so the image shows its present state without a turn of
    // the event loop.
    QImage look() const { return button->grab().toImage(); }
    // The left edge of the bevel: white while released, dark grey while pressed.
    QColor bevelLeft() const { return look().pixelColor(1, button->height() / 2); }
    // A point in the button's own coordinates, 20 pixels past its right edge at half height.
    QPoint outside() const { return QPoint(button->width() + 20, button->height() / 2); }

    HostWindow host;
    SummaryButton* button = nullptr;
};

TEST_F(SummaryButtonTest, ReleaseInsidePostsOneClickToItsWindow) {
    QSignalSpy clicks(button, &SummaryButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(bevelLeft(), DarkGrey);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(bevelLeft(), White);
    // Posted: the window hears of it once the release has been handled.
    EXPECT_EQ(clicks.count(), 0);
    // Delivers the posted click. The counts on either side, 0 and then 1, fail if the signal is
    // ever sent straight from the release.
    QApplication::processEvents();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.front().front().toInt(), 160);
    EXPECT_EQ(host.commands, std::vector<int>{160});
}

TEST_F(SummaryButtonTest, MovingOffWhilePressedReleasesItAtOnceAndReportsNoClick) {
    QSignalSpy clicks(button, &SummaryButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_TRUE(button->isPressed());
    // Built by hand to be a drag: no button caused the move, but the left one is held down. It is
    // sent directly, so the state can be checked on the next line.
    QMouseEvent away(QEvent::MouseMove, outside(), button->mapToGlobal(outside()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(button, &away);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(bevelLeft(), White);
    // Coming back does not press it again.
    QMouseEvent back(QEvent::MouseMove, QPoint(20, 10), button->mapToGlobal(QPoint(20, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &back);
    EXPECT_FALSE(button->isPressed());
    // This release lies inside the button, yet it makes no click because the press was already
    // given up.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(host.commands.empty());
}

TEST_F(SummaryButtonTest, DoubleClickReportsOneClick) {
    QSignalSpy clicks(button, &SummaryButton::clicked);
    // As widgets receive a double click: press, release, double click, release.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseDClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QApplication::processEvents();
    // The sequence holds two releases but may report only one click; otherwise a double click
    // would send the window the same command twice.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(SummaryButtonTest, ColourChangeRepaintsOnlyWhenAColourChanged) {
    const appearance::ColorPair start = button->colorPair();
    // Lets paints still pending from SetUp finish before the counter is attached, so they are not
    // counted.
    QApplication::processEvents();
    PaintCounter counter(button);
    button->setSummaryButtonColors(start.text, start.background);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    const appearance::ColorValue red = appearance::RgbColor(255, 0, 0);
    button->takeColorPair({start.text, red});
    QApplication::processEvents();
    // At least one, not exactly one, since the window system may ask for further paints.
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(button->colorPair(), (appearance::ColorPair{start.text, red}));
    // Beside the focus outline, inside the bevel.
    EXPECT_EQ(look().pixelColor(2, button->height() / 2), QColor(255, 0, 0));
}

TEST_F(SummaryButtonTest, NewColumnsReplaceTheTextAndClearThePress) {
    EXPECT_EQ(button->firstColumnText(), "Bank");
    // Pressed by call rather than by mouse, so the release seen below can come only from
    // setColumns.
    button->setPressedState(true);
    button->setColumns(Columns({{"Mail", 110}}));
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->firstColumnText(), "Mail");
    // A null list is allowed and leaves the button without columns; the first column's text then
    // reads as empty.
    button->setColumns(nullptr);
    EXPECT_EQ(button->firstColumnText(), "");
}

// The rows and columns where text ink (the text colour) shows.
QRect InkBounds(const QImage& image, const QColor& ink) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Uniting with a null rectangle gives the other one, so the first matching pixel
            // starts the bounds. Without a match the result stays empty, which callers check
            // before they compare sizes.
            if (image.pixelColor(x, y) == ink) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST_F(SummaryButtonTest, DrawsInTheSummaryFontOnlyWhenTheDefaultDoesNotFit) {
    // Pure colours without smoothing, so that text pixels can be told apart.
    const appearance::ColorValue blue = appearance::RgbColor(0, 0, 255);
    button->setSummaryButtonColors(blue, appearance::RgbColor(255, 255, 255));
    QFont sharp = button->font();
    sharp.setStyleStrategy(QFont::NoAntialias);
    button->setFont(sharp);
    button->setColumns(Columns({{"HHHH", 110}}));
    const int defaultHeight = QFontMetrics(sharp).height();

    // The inner height is the client height less 2, and the default font needs its own height plus
    // 2 to be below that. With a font 13 high, this gives a client height of 21 and an inner
    // height of 19, and 15 fits.
    button->resize(230, defaultHeight + 8);
    QRect roomy = InkBounds(look(), Qt::blue);
    // With the same font the client height is 16 and the inner height 14; 15 is not below 14, so
    // the summary font is used.
    button->resize(230, defaultHeight + 3);  // h + 2 >= inner height
    QRect cramped = InkBounds(look(), Qt::blue);

    ASSERT_FALSE(roomy.isEmpty());
    ASSERT_FALSE(cramped.isEmpty());
    EXPECT_GT(roomy.height(), cramped.height());
    EXPECT_LE(cramped.height(), 8);
    // In both, the text starts 6 pixels from the left.
    EXPECT_GE(roomy.left(), 6);
    EXPECT_GE(cramped.left(), 6);
    // The black outline is drawn around the whole client area.
    const QImage image = look();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::black));
}

TEST_F(SummaryButtonTest, RendersNoTextBeyondTheClipLimit) {
    const appearance::ColorValue blue = appearance::RgbColor(0, 0, 255);
    button->setSummaryButtonColors(blue, appearance::RgbColor(255, 255, 255));
    QFont sharp = button->font();
    sharp.setStyleStrategy(QFont::NoAntialias);
    button->setFont(sharp);
    // The first strip covers 1 to 111 and the second starts at 112. At its full 300 it would reach
    // 412, so the limit at 223 has to cut it.
    button->setColumns(Columns({{"Bank", 110}, {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 300}}));
    const QRect ink = InkBounds(look(), Qt::blue);
    // Inner right edge (exclusive) 229; the strip ends at 223, and the text fills it.
    EXPECT_LE(ink.right(), 222);
    // The lower bound makes sure that the text really runs up to the limit, so a missing or short
    // text cannot pass.
    EXPECT_GE(ink.right(), 216);
}

TEST_F(SummaryButtonTest, RightPressWithQuickViewAsksForThePopupAtTheScreenPosition) {
    button->setQuickView(true);
    QSignalSpy requests(button, &SummaryButton::quickViewRequested);
    QTest::mousePress(button, Qt::RightButton, Qt::NoModifier, QPoint(30, 5));
    // Counted without running the event loop: unlike a click, this request is sent during the
    // press itself.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.front().at(0).toInt(), 160);
    EXPECT_EQ(requests.front().at(1).toPoint(), button->mapToGlobal(QPoint(30, 5)));
    QTest::mouseRelease(button, Qt::RightButton, Qt::NoModifier, QPoint(30, 5));
}

TEST_F(SummaryButtonTest, RightPressWithoutQuickViewOpensItsHelpOwnedByItsWindow) {
    QWidget* owner = nullptr;
    // Registered before the press, because the help opens and is answered inside the press call.
    // The dialog's name is the button's id.
    driver.onDialog("160", [&](testing_driver::DialogHandle& dialog) {
        owner = dialog.dialog()->parentWidget();
        dialog.click(1);
    });
    QTest::mousePress(button, Qt::RightButton, Qt::NoModifier, QPoint(30, 5));
    EXPECT_TRUE(driver.allDialogsSeen());
    // The owner is noted while the dialog is open. Had the handler not run, it would still be null
    // and this check would fail.
    EXPECT_EQ(owner, &host);
    QTest::mouseRelease(button, Qt::RightButton, Qt::NoModifier, QPoint(30, 5));
}

}  // namespace
