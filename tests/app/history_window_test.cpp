// The history window on the offscreen platform, over a demo session stepped by hand: Ctrl+H
// opens it, the slider and the frame steps show the exact screens of their moments, 实时
// returns to the live screen, and a moment's picture, data and span are saved.
#include "app/views/history_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "app/output/screen_picture.h"
#include "app/window/main_window.h"
#include "fake_backend.h"
#include "tests/history/demo_session.h"
#include "usb/capture_format.h"

namespace glintdeck::test {
namespace {

struct HistoryBackend final : PanelBackend {
    ScreenHistory past{history_budget_for_exchanges(300)};
    DemoSession demo{past};
    FakeBackend inner;
    LayerStore& layers() override { return demo.layers(); }
    KeyPosting& keys() override { return inner.keys(); }
    void start_display_engine() override {}
    void start_link(std::atomic<int32_t>*) override {}
    void stop_link() override {}
    void stop_display_engine() override {}
    ExportContext export_context() const override { return {"glintdeck 1.0", "test backend", ""}; }
    ScreenHistory* history() override { return &past; }
};

QImage live_picture(LayerStore& layers) {
    return composite_screen_picture(layers, ColourColumn::screen, qRgb(0, 0, 0));
}

class HistoryWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < 120; ++i) {
            backend.demo.next_exchange();
            live.push_back(live_picture(backend.demo.layers()));
        }
        backend.past.catch_up();
        window = std::make_unique<MainWindow>(backend);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
        history = window->history_window();
        ASSERT_NE(history, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void click(const char* name) {
        auto* b = history->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }

    HistoryBackend backend;
    std::vector<QImage> live;
    std::unique_ptr<MainWindow> window;
    HistoryWindow* history = nullptr;
    QTemporaryDir dir;
};

TEST_F(HistoryWindowTest, TheSliderMovesThePictureAndLiveReturnsToTheLiveScreen) {
    EXPECT_TRUE(history->live());
    EXPECT_EQ(history->picture(), live.back());
    QSlider* slider = history->slider();
    EXPECT_EQ(slider->maximum(), 119);
    EXPECT_EQ(slider->value(), 119);

    ASSERT_NE(live[20], live[90]);
    slider->setValue(20);
    EXPECT_FALSE(history->live());
    EXPECT_EQ(history->shown_frame(), 20u);
    EXPECT_EQ(history->picture(), live[20]);
    slider->setValue(90);
    EXPECT_EQ(history->picture(), live[90]);
    click("history_back");
    EXPECT_EQ(history->shown_frame(), 89u);
    EXPECT_EQ(history->picture(), live[89]);
    click("history_forward");
    click("history_forward");
    EXPECT_EQ(history->picture(), live[91]);
    EXPECT_EQ(slider->value(), 91);

    // The live session went on meanwhile; 实时 shows it as it is now.
    for (int i = 0; i < 5; ++i) backend.demo.next_exchange();
    click("history_live");
    EXPECT_TRUE(history->live());
    EXPECT_EQ(history->picture(), live_picture(backend.demo.layers()));
    EXPECT_NE(history->picture(), live[91]);
    history->on_timer();
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_NE(history->time_text().indexOf(QString::fromUtf8("实时")), -1);
}

TEST_F(HistoryWindowTest, PlayMovesOnWithTheRecordedTime) {
    history->show_frame(10);
    history->set_playing(true);
    EXPECT_TRUE(history->playing());
    // Exchanges came every 110 ms or so: half a second plays a few frames.
    QTest::qWait(500);
    history->on_timer();
    EXPECT_GT(history->shown_frame(), 11u);
    EXPECT_LT(history->shown_frame(), 20u);
    EXPECT_EQ(history->picture(), live[history->shown_frame()]);
    click("history_play");
    EXPECT_FALSE(history->playing());
}

TEST_F(HistoryWindowTest, AMomentsPictureDataAndSpanAreSaved) {
    history->show_frame(40);
    ASSERT_TRUE(history->save_picture_to(path("moment"), 4));  // PNG by its filter
    EXPECT_EQ(QImage(path("moment.png")).convertToFormat(QImage::Format_RGB32), live[40]);

    ASSERT_TRUE(history->export_data_to(path("moment"), 1));
    QFile csv(path("moment.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_NE(text.indexOf("test backend"), -1);
    EXPECT_GT(text.count('\n'), 100);

    history->mark_start();
    history->show_frame(60);
    history->mark_end();
    ASSERT_TRUE(history->save_capture_to(path("span"), true));
    ASSERT_TRUE(history->save_capture_to(path("ring.pcap"), false));
    for (const char* name : {"span.pcap", "ring.pcap"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray all = f.readAll();
        std::vector<CaptureRecord> records;
        std::string error;
        ASSERT_TRUE(parse_capture(
            {reinterpret_cast<const uint8_t*>(all.data()), static_cast<size_t>(all.size())},
            records, error))
            << error;
        // A write and at least one read per exchange: 21 marked, 120 in the ring.
        const size_t exchanges = std::string(name) == "span.pcap" ? 21 : 120;
        EXPECT_GE(records.size(), 2 * exchanges) << name;
        EXPECT_LE(records.size(), 3 * exchanges) << name;
    }
}

TEST(HistoryWindowAction, IsDisabledWithoutAHistory) {
    FakeBackend backend;
    MainWindow window(backend);
    window.show();
    ASSERT_NE(window.history_action(), nullptr);
    EXPECT_FALSE(window.history_action()->isEnabled());
    window.open_history();
    EXPECT_EQ(window.history_window(), nullptr);
}

}  // namespace
}  // namespace glintdeck::test
