// The history window on the offscreen platform, over a demo session stepped by hand: Ctrl+H
// opens it, the slider and the frame steps show the exact screens of their moments, 实时
// returns to the live screen, and a moment's picture, data and span are saved.
#include "app/views/history_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/output/screen_picture.h"
#include "app/window/language.h"
#include "app/window/main_window.h"
#include "app/window/status_strip.h"
#include "fake_backend.h"
#include "tests/history/demo_session.h"
#include "usb/capture_format.h"

namespace glintdeck::test {
namespace {

struct HistoryBackend final : PanelBackend {
    ScreenHistory past{history_budget_for_exchanges(300)};
    DemoSession demo{past};
    FakeBackend inner;
    ExportHub hub;
    LayerStore& layers() override { return demo.layers(); }
    ExportHub* export_hub() override { return &hub; }
    StatusBoard board;
    StatusBoard* status_board() override { return &board; }
    std::string recording;
    std::string recording_path() const override { return recording; }
    KeyPosting& keys() override { return inner.keys(); }
    void start_display_engine() override {}
    void start_link(std::atomic<int32_t>*) override {}
    void stop_link() override {}
    void stop_display_engine() override {}
    ExportContext export_context() const override { return {"glintdeck 1.0", "test backend", ""}; }
    ScreenHistory* history() override { return &past; }
};

// Pictures are compared with history->picture() for exact equality, so the colour column and the
// black background here must match what the history window draws with.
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

    // If these two frames were alike, the picture checks below could pass with a slider that
    // changes nothing.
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
    // Called by hand so that the slider and the time text are brought up to date without waiting
    // for a timer.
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
    // 500 ms at about 110 ms an exchange is 4 to 5 frames, so frame 14 or so is expected from 10.
    // The bounds accept 12 to 19 to allow for a slow machine.
    EXPECT_GT(history->shown_frame(), 11u);
    EXPECT_LT(history->shown_frame(), 20u);
    EXPECT_EQ(history->picture(), live[history->shown_frame()]);
    click("history_play");
    EXPECT_FALSE(history->playing());
}

TEST_F(HistoryWindowTest, AMomentsPictureDataAndSpanAreSaved) {
    history->show_frame(40);
    // The name has no extension; the filter number decides it, and the file appears as moment.png.
    ASSERT_TRUE(history->save_picture_to(path("moment"), 4));  // PNG by its filter
    // QImage equality also compares the pixel format, and a loaded PNG may come in another one,
    // hence the conversion.
    EXPECT_EQ(QImage(path("moment.png")).convertToFormat(QImage::Format_RGB32), live[40]);

    ASSERT_TRUE(history->export_data_to(path("moment"), 1));
    QFile csv(path("moment.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    // This text is the one HistoryBackend::export_context() supplies, so finding it shows that the
    // context reached the file.
    EXPECT_NE(text.indexOf("test backend"), -1);
    EXPECT_GT(text.count('\n'), 100);

    history->mark_start();
    history->show_frame(60);
    history->mark_end();
    // With true only the marked span is saved, with false the whole ring. The first name gains
    // .pcap, the second already has it and keeps it as it is.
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
        // Both marks are inclusive: 60 - 40 + 1 = 21 exchanges, so 42 to 63 records for the span
        // and 240 to 360 for the ring.
        EXPECT_GE(records.size(), 2 * exchanges) << name;
        EXPECT_LE(records.size(), 3 * exchanges) << name;
    }
}

// A page of the slider is a second of frames; the marks are drawn on it, and the marked
// span can be saved only once it is marked, in order.
TEST_F(HistoryWindowTest, SliderShowsTheMarksPagesBySecondsAndTheSpanButtonWaitsForThem) {
    MarkedSlider* slider = history->slider();
    const FrameSpan span = backend.past.frames();
    const double seconds =
        (backend.past.frame_time_us(span.last()) - backend.past.frame_time_us(span.first)) / 1e6;
    ASSERT_GT(seconds, 1.0);
    EXPECT_NEAR(slider->pageStep(), (span.last() - span.first) / seconds, 1.0);

    auto* save_span = history->findChild<QPushButton*>("history_save_span");
    ASSERT_NE(save_span, nullptr);
    EXPECT_FALSE(save_span->isEnabled());
    history->show_frame(30);
    history->mark_start();
    EXPECT_FALSE(save_span->isEnabled());
    history->show_frame(90);
    history->mark_end();
    EXPECT_TRUE(save_span->isEnabled());
    EXPECT_EQ(slider->start_mark(), 30);
    EXPECT_EQ(slider->end_mark(), 90);
    // Green at the start, red at the end, in that order along the groove.
    const QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int green_x = -1, red_x = -1;
    for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, shot.height() / 2);
        if (p == qRgb(0x00, 0xA0, 0x00) && green_x < 0) green_x = x;
        if (p == qRgb(0xD0, 0x00, 0x00) && red_x < 0) red_x = x;
    }
    EXPECT_GE(green_x, 0);
    EXPECT_GT(red_x, green_x);
    history->show_frame(20);
    history->mark_end();  // before the start
    EXPECT_FALSE(save_span->isEnabled());
}

// The capture dialog asks about the file it will write: "ring" typed over an existing
// ring.pcap is asked about, and "No" writes nothing.
TEST_F(HistoryWindowTest, CaptureDialogAsksBeforeReplacingTheFileItWrites) {
    QFile old(path("ring.pcap"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QString asked, suggested;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!asked.isEmpty()) return dialog->reject();
            if (!suggested.isEmpty()) return;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            suggested = name->text();
            dialog->setDirectory(dir.path());
            name->setText("ring");
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    poll.start(20);
    click("history_save_ring");
    EXPECT_TRUE(suggested.startsWith("KR-730_") && suggested.endsWith(".pcap"))
        << suggested.toStdString();
    EXPECT_TRUE(asked.contains("ring.pcap")) << asked.toStdString();
    QFile kept(path("ring.pcap"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

// The strip under the screen names what runs, each line with its tooltip: the window's own
// (recording, measurement log, history) and what other parts of the program add.
TEST_F(HistoryWindowTest, StatusStripSaysWhatRunsEachWithATooltip) {
    StatusStrip* strip = window->status_strip();
    ASSERT_NE(strip, nullptr);
    const auto shown = [&] {
        strip->refresh();
        std::map<std::string, std::pair<QString, QString>> lines;
        for (const QLabel* l : strip->shown())
            lines[l->objectName().toStdString()] = {l->text(), l->toolTip()};
        return lines;
    };
    auto lines = shown();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines["status_history"].first.startsWith("历史 "))
        << lines["status_history"].first.toStdString();
    EXPECT_TRUE(lines["status_history"].second.contains("Ctrl+H"));

    QFile capture(path("c.pcap"));
    ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
    capture.write(QByteArray(3000, 'x'));
    capture.close();
    backend.recording = path("c.pcap").toStdString();
    ASSERT_TRUE(window->start_measurement_log(path("m.csv")));
    backend.board.add_source("web", [] { return StatusLine{"Web 2", "two web clients"}; });
    lines = shown();
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines["status_recording"].first.contains("c.pcap"))
        << lines["status_recording"].first.toStdString();
    EXPECT_TRUE(lines["status_recording"].first.contains("2.9 KiB"))
        << lines["status_recording"].first.toStdString();
    EXPECT_TRUE(lines["status_recording"].second.contains(path("c.pcap")));
    EXPECT_TRUE(lines["status_measurement_log"].first.contains("m.csv"));
    EXPECT_TRUE(lines["status_measurement_log"].second.contains(path("m.csv")));
    EXPECT_EQ(lines["status_web"], std::make_pair(QString("Web 2"), QString("two web clients")));
    // The window's lines first, then the program's, in the order they were added.
    EXPECT_EQ(strip->shown().back()->objectName(), "status_web");

    window->stop_measurement_log();
    backend.board.remove_source("web");
    lines = shown();
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines.count("status_measurement_log"));

    // In the free space under the screen's box: it overlaps no other control.
    const QRect at = strip->geometry();
    EXPECT_TRUE(window->rect().contains(at));
    for (const QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == strip || w->isWindow() || qobject_cast<const QGroupBox*>(w)) continue;
        EXPECT_FALSE(w->geometry().intersects(at)) << w->objectName().toStdString();
    }
}

bool is_cjk(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Every text a user can read in `window`: caption, labels, buttons, titles, tooltips,
// entries of lists and boxes, menu entries and their submenus. The mirrored screen is a
// picture; the Chinese entry of the language menu is named in its own language.
void add_visible_texts(const QWidget& window, QStringList& texts) {
    texts << window.windowTitle() << window.toolTip();
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        texts << w->toolTip() << w->windowTitle();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) texts << b->text();
        if (const auto* g = qobject_cast<const QGroupBox*>(w)) texts << g->title();
        if (const auto* l = qobject_cast<const QLabel*>(w)) texts << l->text();
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            texts << e->text() << e->placeholderText();
        if (const auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        if (const auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model())
            for (int r = 0; r < v->model()->rowCount(v->rootIndex()); ++r)
                texts << v->model()->index(r, 0, v->rootIndex()).data().toString();
    }
    for (const QAction* a : window.findChildren<QAction*>()) {
        if (a->objectName() == "language_zh") continue;
        texts << a->text() << a->toolTip();
        if (a->menu())
            for (const QAction* m : a->menu()->actions())
                if (m->objectName() != "language_zh") texts << m->text();
    }
}

// The texts of every visible window, each text with a CJK character in it.
QStringList chinese_on_screen() {
    QStringList texts, chinese;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) add_visible_texts(*w, texts);
    for (const QString& t : texts)
        if (std::any_of(t.begin(), t.end(), is_cjk)) chinese << t;
    chinese.removeDuplicates();
    return chinese;
}

// Runs `open`; the modal dialogs it shows (one inside another too) are read while they are
// up, then closed.
QStringList chinese_in_dialogs_of(const std::function<void()>& open, int& dialogs) {
    QStringList chinese;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            chinese << chinese_on_screen();
            ++dialogs;
            dialog->reject();
        }
    });
    poll.start(30);
    open();
    return chinese;
}

// Under --lang en no window or dialog the program shows holds a Chinese character: the
// panel and its context menu, the about box, the large screen, the history window, and the
// dialogs of saving, printing, exporting and logging that they open.
class EnglishHistoryWindowTest : public HistoryWindowTest {
  protected:
    // As --lang en does: the translation is there before any window is made.
    void SetUp() override {
        ASSERT_TRUE(install_ui_language(*QCoreApplication::instance(), UiLanguage::english));
        HistoryWindowTest::SetUp();
    }
    void TearDown() override {
        for (const char* name : {"glintdeck_translator", "glintdeck_qt_translator"})
            if (auto* t = QCoreApplication::instance()->findChild<QTranslator*>(name)) {
                QCoreApplication::removeTranslator(t);
                delete t;
            }
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(EnglishHistoryWindowTest, ShowsNoChineseInAnyWindowOrDialog) {
    window->open_large_screen();
    QStringList chinese = chinese_on_screen();
    int dialogs = 0;
    for (const char* name : {"save", "print", "16"})
        chinese << chinese_in_dialogs_of([&] { window->action(name)->trigger(); }, dialogs);
    chinese << chinese_in_dialogs_of([&] { window->export_action()->trigger(); }, dialogs);
    chinese << chinese_in_dialogs_of([&] { window->measurement_log_action()->trigger(); }, dialogs);
    for (const char* name : {"history_save", "history_export", "history_save_ring"})
        chinese << chinese_in_dialogs_of([&] { click(name); }, dialogs);
    EXPECT_EQ(dialogs, 8);
    chinese.removeDuplicates();
    EXPECT_TRUE(chinese.isEmpty()) << chinese.join(" | ").toStdString();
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
