// The front-panel window: its controls, the link indicators, the repaint rule, start-up
// and shut-down.
#include <QCheckBox>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/dialog_template.h"
#include "app/front_panel_keys.h"
#include "app/screen_picture.h"
#include "display/frame_buffer.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

QRect expected_place(const CglintdeckDlg& w, DluRect r) {
    const PixelRect p = dlu_to_pixels(r, w.base_units());
    return {p.x, p.y, p.w, p.h};
}

TEST_F(WindowTest, TemplateControlsSitWhereTheTemplatePutsThem) {
    EXPECT_EQ(window->windowTitle(), "KR-730");
    const PixelRect size = dlu_to_pixels(kMainDialogSize, window->base_units());
    EXPECT_EQ(window->size(), QSize(size.w, size.h));
    for (const TemplateControl& c : main_dialog_controls()) {
        if (c.id == -1) continue;
        QWidget* w = control(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->geometry(), expected_place(*window, c.rect)) << c.id;
    }
    for (const FrontPanelKey& k : front_panel_keys()) {
        auto* b = control<QPushButton>(k.id);
        ASSERT_NE(b, nullptr) << k.id;
        EXPECT_EQ(b->geometry(), expected_place(*window, k.rect)) << k.id;
        EXPECT_EQ(b->text().replace('\n', ' '), QString::fromUtf8(k.text)) << k.id;
    }
    EXPECT_EQ(control<QPushButton>(kExitButtonId)->text(), "退出");
    EXPECT_TRUE(control<QPushButton>(kExitButtonId)->isDefault());
    EXPECT_EQ(control<QPushButton>(kSaveButtonId)->text(), "存为文件");
    EXPECT_EQ(control<QGroupBox>(kScreenGroupBoxId)->title(), "KR-730");
}

TEST_F(WindowTest, DialogFontRendersEveryChineseLabel) {
    const QFont f = window->font();
    EXPECT_EQ(f.pointSize(), 9);
    const QFontMetrics metrics(f);
    QString texts = QString::fromUtf8(kAboutCaption) + QString::fromUtf8(kAboutText) +
                    QString::fromUtf8(kAboutOkText);
    for (const TemplateControl& c : main_dialog_controls()) texts += QString::fromUtf8(c.text);
    for (const QChar ch : texts) {
        if (ch.unicode() < 0x80) continue;
        EXPECT_TRUE(metrics.inFont(ch))
            << "no glyph for U+" << std::hex << static_cast<int>(ch.unicode()) << " in "
            << QFontInfo(f).family().toStdString();
    }
}

TEST_F(WindowTest, InitialisationStartsEngineThenLinkWithTheLinkMode) {
    // The engine first, so that its start-up picture does not wait for the link.
    EXPECT_EQ(backend.calls, "EL");
    EXPECT_EQ(backend.link_mode, &window->link_mode());
    // The screen rectangle follows group box 1041 by its rule.
    const QRect box = control(kScreenGroupBoxId)->geometry();
    EXPECT_EQ(window->screen_rect(),
              screen_rect_from_group_box({box.x(), box.y(), box.width(), box.height()}));
    // Showing again does not start anything twice.
    window->hide();
    window->show();
    EXPECT_EQ(backend.link_starts, 1);
}

TEST_F(WindowTest, ClosingStopsTheLinkAndTheEngineOnce) {
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // The link first: it feeds the engine.
    EXPECT_EQ(backend.calls, "ELle");
    window.reset();
    EXPECT_EQ(backend.calls, "ELle");
}

TEST_F(WindowTest, ExitButtonEndsTheDialog) {
    QTest::mouseClick(control(kExitButtonId), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(backend.link_stops, 1);
}

struct IndicatorCase {
    int32_t link_mode;
    bool online, synchronised;
};

class IndicatorTest : public WindowTest, public ::testing::WithParamInterface<IndicatorCase> {};

TEST_P(IndicatorTest, FollowTheLinkModeAtTheNextTick) {
    const IndicatorCase c = GetParam();
    window->link_mode().store(c.link_mode);
    window->on_refresh_timer();
    EXPECT_EQ(control<QCheckBox>(kOnlineIndicatorId)->isChecked(), c.online);
    EXPECT_EQ(control<QCheckBox>(kSynchronisedIndicatorId)->isChecked(), c.synchronised);
}

INSTANTIATE_TEST_SUITE_P(Modes, IndicatorTest,
                         ::testing::Values(IndicatorCase{kOffline, false, false},
                                           IndicatorCase{kOnline, true, false},
                                           IndicatorCase{kSynchronised, true, true}));

TEST_F(WindowTest, TimerKeepsIndicatorsCurrentWithoutBeingCalled) {
    window->link_mode().store(kSynchronised);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return control<QCheckBox>(kSynchronisedIndicatorId)->isChecked(); }, 500));
}

TEST_F(WindowTest, ClickingAnIndicatorChangesNothing) {
    window->link_mode().store(kOffline);
    window->on_refresh_timer();
    QTest::mouseClick(control(kOnlineIndicatorId), Qt::LeftButton);
    EXPECT_FALSE(control<QCheckBox>(kOnlineIndicatorId)->isChecked());
}

TEST_F(WindowTest, IndicatorsShowNoHoverOrPressedLook) {
    // Checked now, so that timer 5101 ticking between the pictures changes nothing.
    window->on_refresh_timer();
    for (const int id : {kOnlineIndicatorId, kSynchronisedIndicatorId}) {
        auto* box = control<QCheckBox>(id);
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
        const QImage at_rest = box->grab().toImage();
        QTest::mouseMove(box);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(box, &enter);
        EXPECT_EQ(box->grab().toImage(), at_rest) << id << " hovered";
        QTest::mousePress(box, Qt::LeftButton);
        EXPECT_FALSE(box->isDown());
        EXPECT_EQ(box->grab().toImage(), at_rest) << id << " pressed";
        QTest::mouseRelease(box, Qt::LeftButton);
    }
}

TEST_F(WindowTest, OnlyCommitsWithPixelsAskForARepaint) {
    window->on_refresh_timer();
    const uint32_t before = window->repaint_requests();
    FrameBuffer fb;
    commit_layer(backend.store, fb, 3);
    window->on_refresh_timer();
    EXPECT_EQ(window->repaint_requests(), before);
    fb.set_pixel(10, 10);
    commit_layer(backend.store, fb, 1);
    window->on_refresh_timer();
    EXPECT_EQ(window->repaint_requests(), before + 1);
    window->on_refresh_timer();  // the count has not moved since
    EXPECT_EQ(window->repaint_requests(), before + 1);
}

TEST_F(WindowTest, ScreenAreaShowsTheStretchedLayers) {
    FrameBuffer fb;
    fb.set_pixel(0, 0);
    fb.set_pixel(319, 233);
    commit_layer(backend.store, fb, 1);
    const ScreenRect r = window->screen_rect();
    const QImage shot = window->grab().toImage();
    const QRgb yellow = qRgb(255, 255, 0);
    EXPECT_EQ(shot.pixel(r.left, r.top), yellow);
    EXPECT_EQ(shot.pixel(r.right - 1, r.bottom - 1), yellow);
    EXPECT_EQ(shot.pixel(r.left + 4, r.top), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), qRgb(0, 0, 0));
}

TEST(PaintScreen, NativeSizeCopiesAndSmallRectanglesLoseTheRest) {
    LayerStore store;
    FrameBuffer fb;
    fb.set_pixel(5, 5);
    fb.set_pixel(250, 50);  // beyond a 200-pixel-wide rectangle
    commit_layer(store, fb, 10);
    QImage canvas(400, 300, QImage::Format_RGB32);
    canvas.fill(qRgb(1, 2, 3));
    {
        QPainter p(&canvas);
        paint_screen(p, store, {0, 0, 320, 234});
    }
    EXPECT_EQ(canvas.copy(0, 0, 320, 234),
              composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0)));
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(250, 50), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(330, 10), qRgb(1, 2, 3));  // outside the rectangle: untouched
    canvas.fill(qRgb(1, 2, 3));
    {
        QPainter p(&canvas);
        paint_screen(p, store, {0, 0, 200, 100});
    }
    // 320 x 234 stretched onto 200 x 100 after losing all but the top-left 200 x 100.
    EXPECT_EQ(canvas.pixel(3, 2), qRgb(255, 255, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 130; x < 200; ++x)
            ASSERT_EQ(canvas.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

}  // namespace
}  // namespace glintdeck::test
