// The window grown beyond the template's size: the panel keeps its size and its place
// beside the screen, the screen's area takes the room and shows the largest whole-number
// enlargement that fits; back at the template's size everything is where it was.
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <map>

#include "app/views/dialog_template.h"
#include "app/views/screen_area.h"
#include "display/frame_buffer.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

// Keyed by widget pointer, so comparing two of these maps also fails when a direct child has been
// added or removed in between. Child windows such as dialogs are left out because their geometry
// is in desktop coordinates, not the parent's.
std::map<QWidget*, QRect> places_of(const QWidget& window) {
    std::map<QWidget*, QRect> places;
    for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow()) places[w] = w->geometry();
    return places;
}

TEST_F(WindowTest, GrownWindowGivesTheRoomToTheScreenAndMovesThePanelAlong) {
    const QSize template_size = window->size();
    EXPECT_EQ(window->minimumSize(), template_size);
    EXPECT_NE(window->maximumSize(), template_size) << "the window cannot grow";
    const auto before = places_of(*window);
    const ScreenRect screen_before = window->screen_rect();
    const QRect box = control(kScreenGroupBoxId)->geometry();

    const QSize gain(400, 300);
    window->resize(template_size + gain);
    // Delivers whatever layout work the resize left queued, so the geometries read below are the
    // final ones.
    QCoreApplication::processEvents();
    const ScreenRect screen_after = window->screen_rect();
    EXPECT_EQ(screen_after.width(), screen_before.width() + gain.width());
    EXPECT_EQ(screen_after.height(), screen_before.height() + gain.height());
    QWidget* screen = window->findChild<QWidget*>("screen");
    EXPECT_EQ(screen->geometry(), QRect(screen_after.left, screen_after.top, screen_after.width(),
                                        screen_after.height()));
    for (const auto& [w, at] : before) {
        // Already compared with the screen rectangle above; it is the one child that neither keeps
        // its size nor has to contain the group box.
        if (w == screen) continue;
        const QRect now = w->geometry();
        const std::string name = w->objectName().toStdString();
        // QRect::contains holds for an equal rectangle too, so the group box itself and any frame
        // around it must grow by the whole 400 x 300, while the other children keep their size.
        EXPECT_EQ(now.size(), at.contains(box) ? at.size() + gain : at.size()) << name;
        if (at.contains(box)) continue;
        // Each axis is judged alone: a control to the right of the box moves 400 across, and moves
        // 300 down only if it also starts at or below the box's bottom edge.
        EXPECT_EQ(now.x() - at.x(), at.left() >= box.right() ? gain.width() : 0) << name;
        EXPECT_EQ(now.y() - at.y(), at.top() >= box.bottom() ? gain.height() : 0) << name;
    }
    // A whole-number enlargement fits: centred on black, nothing blended.
    FrameBuffer fb;
    // A diagonal differs in every row and column it crosses, so a picture shifted or scaled
    // wrongly along either axis shows up in the count below.
    for (int i = 0; i < 234; ++i) fb.set_pixel(i, i);
    commit_layer(backend.store, fb, 1);
    const QImage shot = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const ScreenRect r = fitted_picture_rect(shot.width(), shot.height(), ScreenScaling::sharp);
    // At a factor of 1 the enlargement would go untested, and at 0 the divisions by zoom below
    // would fail, so the test stops here.
    ASSERT_GE(r.width() / 320, 2) << shot.width() << " x " << shot.height();
    const QImage picture =
        composite_screen_picture(backend.store, ColourColumn::screen, qRgb(0, 0, 0));
    const int zoom = r.width() / 320;
    int wrong = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            // Each source pixel must fill a zoom x zoom block: with a zoom of 2, columns r.left +
            // 4 and r.left + 5 both read source column 2.
            const QRgb want =
                inside ? picture.pixel((x - r.left) / zoom, (y - r.top) / zoom) : qRgb(0, 0, 0);
            // Mismatches are counted so that a wrong picture gives one failure, not one per pixel.
            wrong += shot.pixel(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);

    window->resize(template_size);
    QCoreApplication::processEvents();
    EXPECT_EQ(places_of(*window), before);
    EXPECT_EQ(window->screen_rect(), screen_before);
}

}  // namespace
}  // namespace glintdeck::test

namespace glintdeck::test {
namespace {

// "CH1" and "CH2" name the two columns of vertical knobs: each label lies between its
// column's position and volts/div knobs, on nothing but the frames around them.
TEST_F(WindowTest, ChannelLabelsNameTheTwoVerticalKnobColumns) {
    struct Column {
        const char* label;
        const char* text;
        int position_knob, volts_knob;
    };
    for (const Column& c :
         {Column{"ch1_label", "CH1", 1034, 1035}, Column{"ch2_label", "CH2", 1036, 1037}}) {
        auto* label = window->findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_EQ(label->text(), c.text);
        EXPECT_TRUE(label->isVisible());
        const QRect at = label->geometry();
        const QRect top = control(c.position_knob)->geometry();
        const QRect bottom = control(c.volts_knob)->geometry();
        // QRect::bottom() is the last row inside the rectangle, so the strict comparison rules out
        // even one shared row.
        EXPECT_GT(at.top(), top.bottom()) << c.label;
        EXPECT_LT(at.bottom(), bottom.top()) << c.label;
        // Sharing some columns with the upper knob is enough; the label need not be centred on it.
        EXPECT_TRUE(at.left() < top.right() && at.right() > top.left()) << c.label;
        for (const QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == label || w->isWindow() || qobject_cast<const QGroupBox*>(w)) continue;
            EXPECT_FALSE(w->geometry().intersects(at))
                << c.label << " on " << w->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace glintdeck::test
