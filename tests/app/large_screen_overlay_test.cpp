// The large screen's overlay in the window: cursors shown from the menu, dragged with the
// mouse and nudged with the keys, shared with :MARKer, remembered; saves that stay the
// mirror unless "with overlays" is asked for; a repaint with every overlay on that
// allocates nothing.
#include "app/views/large_screen_overlay.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "app/output/picture_scale.h"
#include "app/output/screen_picture.h"
#include "app/views/history_window.h"
#include "app/views/large_screen_window.h"
#include "tests/history/demo_session.h"
#include "tests/support/allocation_counter.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

struct OverlayBackend final : PanelBackend {
    FakeBackend inner;
    ExportHub hub;
    SharedCursors cursors;
    LayerStore& layers() override { return inner.layers(); }
    KeyPosting& keys() override { return inner.keys(); }
    void start_display_engine() override {}
    void start_link(std::atomic<int32_t>*) override {}
    void stop_link() override {}
    void stop_display_engine() override {}
    ExportHub* export_hub() override { return &hub; }
    SharedCursors* shared_cursors() override { return &cursors; }
};

int count_colour(const QImage& image, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
}

class OverlayWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        saved_config_home = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        frame->state.timebase = 11;
        frame->state.ch2_on = 0;
        for (int i = 0; i < kSampleRecordSize; ++i) frame->ch1_samples[i] = i % 40 < 20 ? 90 : 150;
        frame->frame_number = 1;
        backend.hub.process_one(*frame);
        FrameBuffer fb;
        for (int i = 0; i < 248; ++i) fb.set_pixel(263 - i, frame->ch1_samples[i] - 9);
        commit_layer(backend.layers(), fb, kCh1TraceLayer);
        window = std::make_unique<MainWindow>(backend);
        window->show();
        window->open_large_screen();
        large = window->large_screen();
        large->resize(1000, 780);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(large));
        overlay = large->overlay();
        ASSERT_NE(overlay, nullptr);
    }
    void TearDown() override {
        window.reset();
        qputenv("XDG_CONFIG_HOME", saved_config_home);
    }
    void trigger(const char* name) {
        auto* action = large->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QTest::qWait(80);  // the refresh timer takes it
    }
    QImage shown() { return large->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QTemporaryDir config;
    QByteArray saved_config_home;
    OverlayBackend backend;
    std::unique_ptr<FrameSnapshot> frame = std::make_unique<FrameSnapshot>();
    std::unique_ptr<MainWindow> window;
    LargeScreenWindow* large = nullptr;
    LargeScreenOverlay* overlay = nullptr;
};

TEST_F(OverlayWindowTest, CursorsFromTheMenuDragAndNudgeAndReachMarker) {
    EXPECT_EQ(count_colour(shown(), kTimeCursorColour), 0);
    trigger("time_cursors");
    trigger("voltage_cursors");
    const QImage with_cursors = shown();
    EXPECT_GT(count_colour(with_cursors, kTimeCursorColour), 500);
    EXPECT_GT(count_colour(with_cursors, kVoltCursorColour), 500);
    EXPECT_TRUE(overlay->readout_text().contains("Δt"));

    // Drag t1 by 30 instrument pixels to the right: 30 columns later.
    const ScreenPlacement p = overlay->placement();
    ASSERT_GE(p.scale, 2);
    const CursorSet before = backend.cursors.get();
    const CursorPlace place = cursor_place(before, CursorId::t1, frame->state);
    const int x = static_cast<int>(cursor_frame_position(place, CursorId::t1, p));
    const int y = p.top + 100 * p.scale;
    // The pointer says where a line can be grabbed.
    EXPECT_EQ(overlay->pointer_at({x, y}), Qt::SplitHCursor);
    EXPECT_EQ(overlay->pointer_at({x + 40, y}), Qt::ArrowCursor);
    const qreal ratio = large->devicePixelRatioF();
    const auto logical = [ratio](int px, int py) {
        return QPoint(int(px / ratio), int(py / ratio));
    };
    QTest::mousePress(large, Qt::LeftButton, {}, logical(x, y));
    QMouseEvent move(QEvent::MouseMove, logical(x + 30 * p.scale, y),
                     large->mapToGlobal(logical(x + 30 * p.scale, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(large, &move);
    QTest::mouseRelease(large, Qt::LeftButton, {}, logical(x + 30 * p.scale, y));
    const TimeAxis axis = time_axis(frame->state);
    const CursorSet dragged = backend.cursors.get();
    const double t1_column = std::round(column_of_time(axis, before.time_s[0]));
    EXPECT_NEAR(dragged.time_s[0], time_of_column(axis, t1_column - 30), 1e-12);
    EXPECT_EQ(dragged.time_s[1], before.time_s[1]);

    QTest::keyClick(large, Qt::Key_Right);
    EXPECT_NEAR(backend.cursors.get().time_s[0], dragged.time_s[0] + axis.interval_s, 1e-12);
    QTest::keyClick(large, Qt::Key_Up);
    const VoltAxis volts = volt_axis(frame->state, 1);
    EXPECT_NEAR(backend.cursors.get().volts[0], before.volts[0] + volts.step_v, 1e-12);

    // :MARKer sets them from the server's thread; the window follows on its timer.
    MarkerState m = backend.cursors.markers();
    m.x[1] = 0;
    backend.cursors.set_markers(m);
    QTest::qWait(80);
    const CursorPlace t2 = cursor_place(overlay->cursors(), CursorId::t2, frame->state);
    EXPECT_NEAR(t2.at, x_of_column(column_of_time(axis, 0)), 1e-9);
}

TEST_F(OverlayWindowTest, SavesStayTheMirrorUnlessWithOverlays) {
    const QImage mirror = window->screen_picture(1);
    trigger("time_cursors");
    ASSERT_TRUE(overlay->pin_reference());
    QTest::qWait(80);
    EXPECT_EQ(window->screen_picture(1), mirror);
    EXPECT_EQ(window->screen_picture(2), scale_picture(mirror, 2));
    EXPECT_GT(count_colour(shown(), kReferenceColour), 100);

    // Twice the volts a division from now on: the reference keeps its volts and parts from
    // the live trace, which stays on top of it.
    frame->state.ch1_vdiv_value = 200;
    frame->frame_number = 2;
    backend.hub.process_one(*frame);
    QTest::qWait(80);
    const QImage saved = window->large_screen_picture_with_overlays(2);
    EXPECT_EQ(saved.width(), 640);
    EXPECT_GT(saved.height(), 468);  // the readout strip below
    EXPECT_GT(count_colour(saved, kTimeCursorColour), 200);
    EXPECT_GT(count_colour(saved, kReferenceColour), 4 * 150);
    // Without the cursors crossing it, every pixel of the live trace keeps its colour.
    trigger("time_cursors");
    const uint32_t ch1 = layer_palette[kCh1TraceLayer].screen;
    EXPECT_EQ(count_colour(window->large_screen_picture_with_overlays(2), ch1),
              4 * count_colour(mirror, ch1));
}

// Ctrl+S over the large screen offers "with overlays": ticked, the PNG has the cursors and
// the strip below; unticked (and over the panel, where it is not offered) it is the mirror.
TEST_F(OverlayWindowTest, TheSaveDialogOverTheLargeScreenOffersOverlays) {
    trigger("time_cursors");
    QTemporaryDir out;
    const auto save = [&](QWidget* over, const char* name, bool tick) {
        bool offered = false;
        // The last dialog gone and the window active again before the shortcut.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 2000));
        EXPECT_TRUE(activate(over));
        QTest::qWait(50);
        with_modal<QFileDialog>([&] { QTest::keyClick(over, Qt::Key_S, Qt::ControlModifier); },
                                [&](QFileDialog& d) {
                                    auto* box = d.findChild<QCheckBox*>("with_overlays");
                                    offered = box != nullptr;
                                    if (box != nullptr) box->setChecked(tick);
                                    d.setDirectory(out.path());
                                    d.findChild<QLineEdit*>("fileNameEdit")->setText(name);
                                    QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection);
                                });
        return offered;
    };
    EXPECT_TRUE(save(large, "with.png", true));
    const QImage with(out.filePath("with.png"));
    EXPECT_GT(with.height(), 234);
    EXPECT_GT(count_colour(with.convertToFormat(QImage::Format_RGB32), kTimeCursorColour), 50);
    EXPECT_TRUE(save(large, "without.png", false));
    EXPECT_EQ(QImage(out.filePath("without.png")).convertToFormat(QImage::Format_RGB32),
              window->screen_picture(1));
    EXPECT_FALSE(save(window.get(), "panel.png", true));
    EXPECT_EQ(QImage(out.filePath("panel.png")).convertToFormat(QImage::Format_RGB32),
              window->screen_picture(1));
}

TEST_F(OverlayWindowTest, RepaintWithEveryOverlayAllocatesNothing) {
    trigger("time_cursors");
    trigger("voltage_cursors");
    ASSERT_TRUE(overlay->pin_reference());
    overlay->set_persistence(PersistenceMode::frames, 8);  // no history here: nothing to lay
    QImage picture =
        composite_screen_picture(backend.layers(), ColourColumn::screen, qRgb(0, 0, 0));
    QImage frame_image(1920, 1080, QImage::Format_RGB32);
    const auto paint = [&] {
        render_large_screen(overlay->shown_picture(picture),
                            overlay->screen_area(large_screen_target(frame_image)));
        overlay->paint_over(large_screen_target(frame_image));
    };
    paint();  // makes the strip and its glyphs once
    // A new frame with other samples: new readouts, a new strip text.
    const QString readout = overlay->readout_text();
    for (int i = 0; i < kSampleRecordSize; ++i) frame->ch1_samples[i] = 100;
    frame->frame_number = 2;
    backend.hub.process_one(*frame);
    const uint64_t before = allocation_count();
    EXPECT_TRUE(overlay->poll());
    for (int i = 0; i < 3; ++i) paint();
    EXPECT_EQ(allocation_count(), before);
    EXPECT_NE(overlay->readout_text(), readout);
    EXPECT_GT(count_colour(frame_image, kVoltCursorColour), 1000);
}

TEST_F(OverlayWindowTest, CursorsAreRememberedWithTheLargeScreen) {
    trigger("time_cursors");
    CursorSet c = backend.cursors.get();
    c.time_s[0] = -2.5e-6;
    backend.cursors.set(c);
    QTest::qWait(80);
    large->close();
    const QSettings file(config.filePath("glintdeck/glintdeck.conf"), QSettings::IniFormat);
    CursorSet read;
    ASSERT_TRUE(cursors_from_text(file.value("large_screen/cursors").toString(), read));
    EXPECT_EQ(read.time_s[0], -2.5e-6);
    EXPECT_TRUE(read.is_shown(CursorId::t1));
    EXPECT_FALSE(read.is_shown(CursorId::v1));
    for (const char* damaged :
         {"", "1,2,3", "1,2,3,4,99,1", "1,2,3,4,1,3", "x,2,3,4,1,1", "inf,2,3,4,1,1"})
        EXPECT_FALSE(cursors_from_text(damaged, read)) << damaged;
}

}  // namespace
}  // namespace glintdeck::test

namespace glintdeck::test {
namespace {

// Persistence on the large screen of a session with a history: turned on from the menu, it
// takes the kept frames at once and every new one after, and its picture holds each
// pixel lit by them.
TEST(OverlayPersistence, FromTheMenuTakesTheHistorysFrames) {
    ScreenHistory history(history_budget_for_exchanges(200));
    const std::vector<ScriptedKey> no_keys;
    DemoSession demo(history, {}, no_keys);
    for (int i = 0; i < 20; ++i) demo.next_exchange();
    history.catch_up();
    QWidget window;
    LargeScreenOverlay overlay({nullptr, &history, nullptr});
    overlay.add_actions(&window);
    auto* eight = window.findChild<QAction*>("persistence_8");
    ASSERT_NE(eight, nullptr);
    eight->trigger();
    EXPECT_TRUE(overlay.poll());
    EXPECT_EQ(overlay.persistence().taken(), 8u);
    for (int i = 0; i < 3; ++i) demo.next_exchange();
    history.catch_up();
    EXPECT_TRUE(overlay.poll());
    EXPECT_EQ(overlay.persistence().taken(), 11u);
    EXPECT_FALSE(overlay.poll());  // nothing new

    const QImage black(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    QImage picture = black;
    picture.fill(Qt::black);
    const QImage& shown = overlay.shown_picture(picture);
    int lit = 0, painted = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            lit += overlay.persistence().lit(x, y);
            painted += (shown.pixel(x, y) & 0xFFFFFF) != 0;
        }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(painted, lit);

    window.findChild<QAction*>("clear_persistence")->trigger();
    EXPECT_EQ(overlay.persistence().taken(), 0u);
    window.findChild<QAction*>("persistence_off")->trigger();
    EXPECT_EQ(&overlay.shown_picture(picture), &picture);
}

}  // namespace
}  // namespace glintdeck::test

namespace glintdeck::test {
namespace {

struct PinBackend final : PanelBackend {
    ScreenHistory past{history_budget_for_exchanges(300)};
    DemoSession demo{past};
    FakeBackend inner;
    LayerStore& layers() override { return demo.layers(); }
    KeyPosting& keys() override { return inner.keys(); }
    void start_display_engine() override {}
    void start_link(std::atomic<int32_t>*) override {}
    void stop_link() override {}
    void stop_display_engine() override {}
    ScreenHistory* history() override { return &past; }
};

// "Pin Current Frame" with the history window on a past moment pins that moment, with its
// own settings (the demo's timebase changed since).
TEST(OverlayPin, TakesTheMomentTheHistoryWindowShows) {
    PinBackend backend;
    for (int i = 0; i < 100; ++i) backend.demo.next_exchange();
    backend.past.catch_up();
    MainWindow window(backend);
    window.show();
    ASSERT_TRUE(activate(&window));
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    HistoryWindow* history = window.history_window();
    ASSERT_NE(history, nullptr);
    constexpr uint64_t kMoment = 40;  // before the timebase knob of exchange 62
    history->show_frame(kMoment);
    ASSERT_FALSE(history->live());
    window.open_large_screen();
    LargeScreenOverlay* overlay = window.large_screen()->overlay();
    auto* pin = window.large_screen()->findChild<QAction*>("pin_reference");
    ASSERT_NE(pin, nullptr);
    pin->trigger();

    auto moment = std::make_unique<FrameSnapshot>();
    ASSERT_TRUE(backend.past.redraw(kMoment));
    backend.past.redrawn_frame_data(kMoment, *moment);
    auto expected = std::make_unique<ReferenceTrace>();
    ASSERT_TRUE(reference_from_frame(*moment, *expected));
    const ReferenceTrace& pinned = overlay->reference();
    ASSERT_EQ(pinned.points, expected->points);
    for (int k = 0; k < pinned.points; ++k) {
        EXPECT_EQ(pinned.time_s[k], expected->time_s[k]);
        EXPECT_EQ(pinned.has[0][k], expected->has[0][k]);
    }
    // The newest frame has another timebase: a pin of it would have other times.
    auto newest = std::make_unique<FrameSnapshot>();
    ASSERT_TRUE(backend.past.redraw(99));
    backend.past.redrawn_frame_data(99, *newest);
    EXPECT_NE(newest->state.timebase, moment->state.timebase);
}

}  // namespace
}  // namespace glintdeck::test

namespace glintdeck::test {
namespace {

// A watch mask lies on the large screen as a reference does: its tube's edges where their
// volts and seconds are, here 0.2 V (ten sample units at 20 mV a unit) either side of a flat
// trace; a rule removed takes it away.
TEST(OverlayMask, TheWatchsMaskIsDrawnWhereItsTubeLies) {
    auto frame = std::make_unique<FrameSnapshot>();
    frame->state.timebase = 11;
    frame->state.ch2_on = 0;
    frame->state.ch1_vdiv_range = 8;  // 500 mV a division: 20 mV a unit
    frame->state.ch1_vdiv_value = 500;
    for (int i = 0; i < kSampleRecordSize; ++i) frame->ch1_samples[i] = 120;
    frame->frame_number = 1;
    ExportHub hub;
    hub.process_one(*frame);
    WatchMonitor watch({}, nullptr, {});
    std::string error;
    const auto reference = mask_reference_from_frame(*frame, error);
    ASSERT_TRUE(reference) << error;
    watch.add_mask("mask frame", std::make_shared<WaveformMask>(*reference, MaskTolerance{0.2, 0}));
    LargeScreenOverlay overlay({&hub, nullptr, nullptr, &watch});
    EXPECT_TRUE(overlay.poll());
    ASSERT_TRUE(overlay.active());
    ASSERT_NEAR(volt_axis(frame->state, 1).step_v, 0.02, 1e-12);
    QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QImage& shown = overlay.shown_picture(picture);
    for (int column : {10, 125, 240}) {
        const int x = 263 - column;
        EXPECT_EQ(shown.pixel(x, 120 - 10 - 9) & 0xFFFFFF, kMaskColour) << column;
        EXPECT_EQ(shown.pixel(x, 120 + 10 - 9) & 0xFFFFFF, kMaskColour) << column;
        EXPECT_EQ(shown.pixel(x, 120 - 9) & 0xFFFFFF, 0u) << column;
    }
    watch.clear_rules();
    EXPECT_TRUE(overlay.poll());
    EXPECT_FALSE(overlay.active());
}

}  // namespace
}  // namespace glintdeck::test
