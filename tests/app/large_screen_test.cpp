// The large screen: the whole factor chosen for window sizes and device pixel ratios, its
// pixels against the 320 x 234 picture, repainting on change_count, full screen.
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSettings>

#include "app/output/picture_scale.h"
#include "app/output/screen_picture.h"
#include "app/views/large_screen_window.h"
#include "display/frame_buffer.h"
#include "tests/support/param_name.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

struct ScaleCase {
    QSize logical;
    qreal ratio;
    int scale;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as, say, 640x468@1
// instead of its raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.logical.width() << "x" << c.logical.height() << "@" << c.ratio;
}

class LargeScreenScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(LargeScreenScaleTest, LargestWholeFactorThatFitsTheDevicePixels) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(large_screen_scale(device_size_of(c.logical, c.ratio)), c.scale);
}

// The smaller of the two whole quotients wins: 640 x 467 has the width for 2 but lacks one row, so
// it stays at 1. 960 x 702 at 1.5 is 1440 x 1053, 4.5 times the picture each way, and gives 4. 100
// x 80 cannot hold even one whole picture, yet the factor is still 1.
INSTANTIATE_TEST_SUITE_P(
    Table, LargeScreenScaleTest,
    ::testing::Values(ScaleCase{{320, 234}, 1, 1}, ScaleCase{{639, 467}, 1, 1},
                      ScaleCase{{640, 468}, 1, 2}, ScaleCase{{640, 467}, 1, 1},
                      ScaleCase{{1920, 1080}, 1, 4},  // the height decides
                      ScaleCase{{3000, 500}, 1, 2}, ScaleCase{{100, 80}, 1, 1},
                      ScaleCase{{960, 702}, 1, 3}, ScaleCase{{960, 702}, 1.5, 4},
                      ScaleCase{{960, 702}, 2, 6}, ScaleCase{{427, 312}, 1.5, 2},  // 641 x 468
                      ScaleCase{{426, 312}, 1.5, 1},                               // 639 x 468
                      ScaleCase{{1280, 720}, 1.5, 4}, ScaleCase{{1280, 720}, 2, 6}),
    [](const auto& info) {
        const auto& c = info.param;
        // The ratio belongs in the name because 960 x 702 and 1280 x 720 occur with several
        // ratios, and test names within a suite must differ.
        return test::param_name(c.logical.width(), "x", c.logical.height(), "ratio", c.ratio);
    });

// A screen with marks in the corners and a diagonal in two colours.
QImage sample_picture(LayerStore& store) {
    FrameBuffer fb;
    fb.set_pixel(0, 0);
    fb.set_pixel(319, 0);
    fb.set_pixel(0, 233);
    fb.set_pixel(319, 233);
    for (int i = 0; i < 234; ++i) fb.set_pixel(i, i);
    commit_layer(store, fb, 1);
    // Emptied between the commits so that layer 6 gets only its own line and not the marks and
    // diagonal of layer 1 as well.
    clear_frame_buffer(fb);
    for (int i = 0; i < 234; i += 3) fb.set_pixel(319 - i, i);
    commit_layer(store, fb, 6);
    return composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0));
}

// Every device pixel of `frame` is the picture's pixel of its block, or black outside.
testing::AssertionResult shows_blocks(const QImage& frame, const QImage& picture, int scale) {
    // When the spare space is odd, the extra column or row falls to the right or bottom: 961 wide
    // at factor 3 leaves 1, and 1 / 2 is 0. A frame smaller than the picture gives a negative
    // corner, -10,-17 for 300 x 200, so the middle of the picture is expected.
    const QPoint at((frame.width() - 320 * scale) / 2, (frame.height() - 234 * scale) / 2);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const int px = (x - at.x()) / scale, py = (y - at.y()) / scale;
            // The comparisons with the corner are needed because integer division truncates toward
            // zero: with the corner at 160 and factor 3, x = 159 gives -1 / 3 = 0, which would
            // pass for the picture's first column.
            const bool inside = x >= at.x() && y >= at.y() && px < 320 && py < 234;
            const QRgb want = inside ? picture.pixel(px, py) : qRgb(0, 0, 0);
            if (frame.pixel(x, y) != want)
                return testing::AssertionFailure()
                       << "device pixel " << x << "," << y << " is " << std::hex
                       << frame.pixel(x, y) << ", wanted " << want << " at scale " << std::dec
                       << scale << " in " << frame.width() << "x" << frame.height();
        }
    return testing::AssertionSuccess();
}

TEST(RenderLargeScreen, BlocksOfTheFactorCentredOnBlack) {
    LayerStore store;
    const QImage picture = sample_picture(store);
    for (const QSize device :
         {QSize(640, 468), QSize(1280, 720), QSize(961, 703), QSize(300, 200)}) {
        const QImage frame = render_large_screen(picture, device);
        // Checked first, because shows_blocks takes its bounds and its centring from the frame it
        // is given and could accept a wrong size.
        ASSERT_EQ(frame.size(), device);
        EXPECT_TRUE(shows_blocks(frame.convertToFormat(QImage::Format_RGB32), picture,
                                 large_screen_scale(device)));
    }
}

TEST(ScalePicture, EveryPixelBecomesASquareBlock) {
    LayerStore store;
    const QImage picture = sample_picture(store);
    for (int scale = 1; scale <= 4; ++scale) {
        const QImage big = scale_picture(picture, scale);
        ASSERT_EQ(big.size(), QSize(320 * scale, 234 * scale));
        EXPECT_TRUE(shows_blocks(big, picture, scale)) << scale;
    }
}

// On the platform's own device pixel ratio: ctest runs this under QT_SCALE_FACTOR 1, 1.5
// and 2, so the window is grabbed as the screen would show it.
TEST_F(WindowTest, LargeScreenPixelsAreSquareBlocksAtTheDevicePixelRatio) {
    sample_picture(backend.store);
    window->open_large_screen();
    LargeScreenWindow* large = window->large_screen();
    for (const QSize logical : {QSize(700, 500), QSize(1000, 703), QSize(641, 469)}) {
        large->resize(logical);
        const QPixmap grabbed = large->grab();
        const qreal ratio = large->devicePixelRatioF();
        EXPECT_DOUBLE_EQ(grabbed.devicePixelRatio(), ratio);
        const QImage frame = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
        // Worked out from the grabbed pixels rather than the logical size, so the window's own
        // factor is checked against what was really drawn.
        const int scale = large_screen_scale(frame.size());
        EXPECT_EQ(scale, large->scale());
        // Even 641 x 469 at ratio 1 holds 640 x 468; at factor 1 the check below could not tell
        // blocks from plain pixels.
        EXPECT_GE(scale, 2);
        EXPECT_TRUE(shows_blocks(frame, window->screen_picture(1), scale))
            << "ratio " << ratio << ", logical " << logical.width() << "x" << logical.height();
    }
    // When the variable is set, the platform must really have taken that ratio; otherwise the loop
    // above could pass at ratio 1 in every run.
    const QByteArray expected = qgetenv("GLINTDECK_EXPECT_RATIO");
    if (!expected.isEmpty()) {
        EXPECT_DOUBLE_EQ(large->devicePixelRatioF(), expected.toDouble());
    }
}

// With "像素精确" the panel's screen area keeps its stretched geometry at any ratio, but
// stays a picture of the instrument's pixels: every device pixel shows the colour of the
// picture pixel it maps to (give or take the rounding of one pixel), nothing blended.
TEST_F(WindowTest, ScreenAreaShowsOnlyPictureColoursAtTheDevicePixelRatio) {
    const QImage picture = sample_picture(backend.store);
    window->action("exact_pixels")->trigger();
    QWidget* screen = window->findChild<QWidget*>("screen");
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), device_size_of(screen->size(), screen->devicePixelRatioF()));
    int wrong = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // Scales a device pixel back to a picture pixel, rounding down; in a shot 480 wide, x
            // = 479 gives 319, the last column.
            const int sx = x * 320 / shot.width(), sy = y * 234 / shot.height();
            // The 3 x 3 neighbourhood absorbs rounding on either side; valid() keeps it off
            // coordinates outside the picture at the edges.
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = picture.valid(sx + dx, sy + dy) &&
                           picture.pixel(sx + dx, sy + dy) == shot.pixel(x, y);
            wrong += !near;
        }
    EXPECT_EQ(wrong, 0) << "at ratio " << screen->devicePixelRatioF();
}

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints as usual while being
        // counted.
        return false;
    }
};

// Nothing remembered: three times the picture, as far as the screen allows.
TEST_F(WindowTest, LargeScreenOpensFirstAtThreeTimesThePicture) {
    window->open_large_screen();
    LargeScreenWindow* large = window->large_screen();
    const qreal ratio = large->devicePixelRatioF();
    // Window sizes are logical, so the device size is divided by the ratio: at 1.5, 640 x 468
    // makes 960 x 702 device pixels.
    const QSize three_times(static_cast<int>(960 / ratio), static_cast<int>(702 / ratio));
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(large->size(), three_times.boundedTo(available));
    // boundedTo caps width and height separately, so on a smaller screen only the size is known
    // here and factor 3 need not fit.
    if (available.width() >= three_times.width() && available.height() >= three_times.height()) {
        EXPECT_EQ(large->scale(), 3);
    }
}

// A zoom remembered without a geometry (it was not restorable) gives the window that factor.
class RememberedZoomTest : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(RememberedZoomTest, LargeScreenOpensAtTheRememberedFactor) {
    const int zoom = GetParam();
    // The fixture's window goes first, so that the settings are written while no window exists and
    // the next one starts from them.
    window.reset();
    {
        // The block ends the QSettings object's life before the new window is built; its
        // destructor writes pending changes to the file.
        QSettings file(settings_path(), QSettings::IniFormat);
        file.setValue("large_screen/zoom", zoom);
    }
    window = std::make_unique<MainWindow>(backend);
    window->show();
    window->open_large_screen();
    LargeScreenWindow* large = window->large_screen();
    if (large->devicePixelRatioF() != 1.0) GTEST_SKIP() << "sizes below are device pixels";
    EXPECT_EQ(large->size(), QSize(320 * zoom, 234 * zoom));
    EXPECT_EQ(large->scale(), zoom);
}

INSTANTIATE_TEST_SUITE_P(BelowThree, RememberedZoomTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "zoom_" + std::to_string(info.param); });

TEST_F(WindowTest, LargeScreenRepaintsWhenChangeCountMovesAndOnlyThen) {
    window->open_large_screen();
    LargeScreenWindow* large = window->large_screen();
    PaintCounter counter;
    large->installEventFilter(&counter);
    QTest::qWait(150);  // the first showing's paints are over
    counter.paints = 0;
    // The same buffer serves both commits, so the second differs from the first by exactly one
    // pixel.
    FrameBuffer fb;
    commit_layer(backend.store, fb, 3);  // nothing drawn: change_count stays
    QTest::qWait(150);
    EXPECT_EQ(counter.paints, 0);
    fb.set_pixel(100, 100);
    commit_layer(backend.store, fb, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 500));
}

TEST_F(WindowTest, DialogsOpenedFromTheLargeScreenOpenOverIt) {
    window->open_large_screen();
    LargeScreenWindow* large = window->large_screen();
    ASSERT_TRUE(activate(large));
    QWidget* parent = nullptr;
    ASSERT_TRUE(
        with_modal<QFileDialog>([&] { QTest::keyClick(large, Qt::Key_S, Qt::ControlModifier); },
                                [&](QFileDialog& d) {
                                    parent = d.parentWidget();
                                    d.reject();
                                }));
    EXPECT_EQ(parent, large);
}

TEST_F(WindowTest, F11TogglesFullScreenAndEscapeLeavesItThenCloses) {
    window->open_large_screen();
    LargeScreenWindow* large = window->large_screen();
    ASSERT_TRUE(activate(large));
    QTest::keyClick(large, Qt::Key_F11);
    EXPECT_TRUE(large->isFullScreen());
    // Escape depends on the state: in full screen it only goes back to the normal window, and the
    // same key closes the large screen further down.
    QTest::keyClick(large, Qt::Key_Escape);
    EXPECT_FALSE(large->isFullScreen());
    EXPECT_TRUE(large->isVisible());
    QTest::mouseDClick(large, Qt::LeftButton);
    EXPECT_TRUE(large->isFullScreen());
    QTest::keyClick(large, Qt::Key_F11);
    EXPECT_FALSE(large->isFullScreen());
    QTest::keyClick(large, Qt::Key_Escape);
    EXPECT_FALSE(large->isVisible());
    EXPECT_TRUE(window->isVisible());  // the panel stays
}

}  // namespace
}  // namespace glintdeck::test
