// The window on the program's real session: the simulated instrument synchronises and
// takes keys; an absent USB instrument leaves the indicators clear, discards keys and
// shows the start-up picture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "app/views/dialog_template.h"
#include "app/window/main_window.h"
#include "app/wiring/instrument_session.h"

namespace glintdeck {
namespace {

SessionOptions demo() {
    SessionOptions o;
    o.source = PipeSource::demo;
    return o;
}

SessionOptions absent_usb_device() {
    SessionOptions o;
    o.source = PipeSource::usb;
    o.usb_id = UsbId{0xFFFF, 0xFFFE};  // an id nothing here has
    return o;
}

std::unique_ptr<InstrumentSession> open_session(SessionOptions options) {
    std::string error;
    auto session = InstrumentSession::open(options, error);
    EXPECT_NE(session, nullptr) << error;
    return session;
}

bool checked(MainWindow& w, int id) {
    return w.findChild<QCheckBox*>(QString::number(id))->isChecked();
}

int pixels_of_colour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

TEST(WindowSession, DemoSynchronisesAndTakesKeys) {
    auto session = open_session(demo());
    ASSERT_NE(session, nullptr);
    MainWindow window(*session);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked(window, kSynchronisedIndicatorId); }, 5000));
    EXPECT_TRUE(checked(window, kOnlineIndicatorId));
    EXPECT_EQ(window.windowTitle(), "KR-730 - 同步");
    const uint32_t before = session->keys().key_counter();
    QTest::mouseClick(window.findChild<QWidget*>("1007"), Qt::LeftButton);  // DISPLAY
    EXPECT_EQ(session->keys().key_counter(), before + 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->keys().waiting() == 0; }, 2000))
        << "the link takes the code with its next request";
    // The traces reach the window's screen area.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return pixels_of_colour(window.findChild<QWidget*>("screen")->grab().toImage(),
                                    qRgb(0xFF, 0xFF, 0x00)) > 100;
        },
        3000));
    window.reject();  // stops the link and the engine; the session outlives the window
}

TEST(WindowSession, WithoutAnInstrumentIndicatorsStayClearAndKeysAreDiscarded) {
    auto session = open_session(absent_usb_device());
    ASSERT_NE(session, nullptr);
    MainWindow window(*session);
    window.show();
    // The start-up picture: the frame layer shows in the screen area.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return pixels_of_colour(window.findChild<QWidget*>("screen")->grab().toImage(),
                                    qRgb(0x30, 0x63, 0x9C)) > 1000;
        },
        3000));
    QTest::qWait(700);
    EXPECT_FALSE(checked(window, kOnlineIndicatorId));
    EXPECT_FALSE(checked(window, kSynchronisedIndicatorId));
    // The caption says why, where the blank screen does not.
    EXPECT_EQ(window.windowTitle(), "KR-730 - 未找到 KR-730");
    QTest::mouseClick(window.findChild<QWidget*>("1004"), Qt::LeftButton);  // F3
    EXPECT_EQ(session->keys().key_counter(), 0u);
    window.reject();
}

}  // namespace
}  // namespace glintdeck
