// Keys and knobs of the window: every key posts its code, knobs post step codes, "+" and
// "-" repeat while held, shortcuts press the keys, and nothing is posted offline.
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>

#include "app/window/front_panel_keys.h"
#include "app/window/knob_widget.h"
#include "app/window/repeat_key_button.h"
#include "app/window/spin_widget.h"
#include "tests/support/param_name.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

// The instrument's key codes by control id, written out apart from the window's own table
// so that a wrong code there shows here. "+" and "-" repeat and are tested below.
struct KeyCode {
    int id;
    uint8_t code;
};
constexpr KeyCode kExpectedCodes[] = {
    {1002, 0},  {1003, 1},  {1004, 2},  {1005, 3},  {1006, 4},  {1018, 5},  {1020, 6},  {1019, 7},
    {1026, 8},  {1025, 9},  {1015, 10}, {1016, 11}, {1017, 12}, {1022, 13}, {1024, 14}, {1007, 15},
    {1008, 16}, {1009, 17}, {1021, 19}, {1011, 20}, {1012, 21}, {1013, 22}, {1023, 24},
};

TEST(KeyTable, EveryKeyButtonIsListedOnce) {
    EXPECT_EQ(front_panel_keys().size(), std::size(kExpectedCodes) + 2);
    for (const KeyCode& k : kExpectedCodes) EXPECT_NE(find_front_panel_key(k.id), nullptr) << k.id;
}

class KeyClickTest : public WindowTest, public ::testing::WithParamInterface<KeyCode> {};

TEST_P(KeyClickTest, ClickPostsTheKeysCodeOnce) {
    const KeyCode key = GetParam();
    QTest::mouseClick(control(key.id), Qt::LeftButton);
    EXPECT_EQ(pending(), key.code);
    EXPECT_EQ(counter(), 1u);
}

TEST_P(KeyClickTest, ShortcutPostsTheSameCode) {
    const KeyCode key = GetParam();
    const char* shortcut = find_front_panel_key(key.id)->shortcut;
    const QKeySequence sequence(QString::fromLatin1(shortcut));
    QTest::keyClick(window.get(), static_cast<Qt::Key>(sequence[0].key()),
                    sequence[0].keyboardModifiers());
    EXPECT_EQ(pending(), key.code);
    EXPECT_EQ(counter(), 1u);
    EXPECT_TRUE(control(key.id)->toolTip().contains(QString::fromLatin1(shortcut)));
}

INSTANTIATE_TEST_SUITE_P(AllKeys, KeyClickTest, ::testing::ValuesIn(kExpectedCodes),
                         [](const auto& info) { return std::to_string(info.param.id); });

TEST_F(WindowTest, OfflineKeysAndKnobsAreDiscardedButKnobsStillTurn) {
    window->link_mode().store(kOffline);
    QTest::mouseClick(control(1004), Qt::LeftButton);  // F3
    window->on_knob_delta(4, -1);
    EXPECT_EQ(counter(), 0u);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(window->knob_angle(4), 1);
}

TEST_F(WindowTest, OnlineF3PostsTwo) {
    window->link_mode().store(kSynchronised);
    QTest::mouseClick(control(1004), Qt::LeftButton);
    EXPECT_EQ(pending(), 2);
    EXPECT_EQ(counter(), 1u);
}

struct SpinArrowCase {
    int spin_id;
    bool first_half;  // top of a vertical control, left of a horizontal one
    uint8_t code;
    int32_t angle;
};

class SpinArrowTest : public WindowTest, public ::testing::WithParamInterface<SpinArrowCase> {};

TEST_P(SpinArrowTest, ArrowPostsTheStepCodeAndTurnsThePicture) {
    const SpinArrowCase c = GetParam();
    QWidget* spin = control(c.spin_id);
    const QPoint at = c.first_half ? QPoint(spin->width() / 4, spin->height() / 4)
                                   : QPoint(spin->width() * 3 / 4, spin->height() * 3 / 4);
    QTest::mouseClick(spin, Qt::LeftButton, {}, at);
    EXPECT_EQ(pending(), c.code);
    EXPECT_EQ(counter(), 1u);
    const int knob = c.spin_id - 1027;
    // Spin ids and picture ids pair up in the knob table's order.
    int index = 0;
    while (front_panel_knobs()[index].spin_id != c.spin_id) ++index;
    EXPECT_EQ(window->knob_angle(index), c.angle) << knob;
    EXPECT_EQ(control<KnobWidget>(front_panel_knobs()[index].picture_id)->angle(), c.angle);
}

INSTANTIATE_TEST_SUITE_P(Arrows, SpinArrowTest,
                         ::testing::Values(SpinArrowCase{1028, true, 177, 1},  // CH1 volts/div, up
                                           SpinArrowCase{1028, false, 175, -1},  // down
                                           SpinArrowCase{1027, true, 49, 1},     // CH1 position
                                           SpinArrowCase{1031, false, 143, -1},  // level, down
                                           SpinArrowCase{1033, false, 241, 1},   // time/div, right
                                           SpinArrowCase{1033, true, 239, -1},   // left
                                           SpinArrowCase{1032, false, 113, 1}),
                         [](const auto& info) {
                             return test::param_name(
                                 "spin", info.param.spin_id,
                                 info.param.first_half ? "first_half" : "second_half");
                         });  // horizontal position

TEST_F(WindowTest, SpinDeltasGiveTheClampedStepCodes) {
    window->on_knob_delta(1, -40);  // CH1 volts/div
    EXPECT_EQ(pending(), 191);
    EXPECT_EQ(window->knob_angle(1), 15);
    window->on_knob_delta(1, 1);
    EXPECT_EQ(pending(), 175);
    EXPECT_EQ(window->knob_angle(1), 14);
    window->on_knob_delta(6, 0);  // time/div
    EXPECT_EQ(pending(), 240);
    EXPECT_EQ(counter(), 3u);
}

TEST_F(WindowTest, KnobAngleStaysBoundedAfterManyTurns) {
    window->link_mode().store(kOffline);  // offline the knob turns without the queue
    for (int i = 0; i < 100; ++i) window->on_knob_delta(0, -15);
    EXPECT_EQ(window->knob_angle(0), (100 * 15) % 24);
}

TEST_F(WindowTest, WheelAndDragOnTheKnobPictureStepTheKnob) {
    auto* picture = control<KnobWidget>(1039);  // horizontal position, centre 112
    QWheelEvent wheel(QPointF(15, 15), picture->mapToGlobal(QPointF(15, 15)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(picture, &wheel);
    EXPECT_EQ(pending(), 113);
    EXPECT_EQ(picture->angle(), 1);
    const QPointF centre(picture->width() / 2.0, picture->height() / 2.0);
    const auto send_mouse = [&](QEvent::Type type, QPointF offset, Qt::MouseButtons buttons) {
        QMouseEvent e(type, centre + offset, picture->mapToGlobal(centre + offset), Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &e);
    };
    // A quarter turn clockwise on screen: from the right of the centre to below it.
    send_mouse(QEvent::MouseButtonPress, {10, 0}, Qt::LeftButton);
    send_mouse(QEvent::MouseMove, {0, 10}, Qt::LeftButton);
    send_mouse(QEvent::MouseButtonRelease, {0, 10}, Qt::NoButton);
    EXPECT_EQ(pending(), 112 + 6);
    EXPECT_EQ(picture->angle(), 7);
    EXPECT_EQ(counter(), 2u);
}

TEST(DragSteps, ShortWayRoundInWholeSteps) {
    EXPECT_EQ(drag_steps(0, 14.9), 0);
    EXPECT_EQ(drag_steps(0, 15), 1);
    EXPECT_EQ(drag_steps(170, -170), 1);  // across the +-180 seam: 20 degrees clockwise
    EXPECT_EQ(drag_steps(0, -46), -3);
    EXPECT_EQ(drag_steps(0, std::nan("")), 0);
}

TEST(SpinAcceleration, GrowsAfterTwoAndFiveSeconds) {
    EXPECT_EQ(spin_acceleration(0), 1);
    EXPECT_EQ(spin_acceleration(1999), 1);
    EXPECT_EQ(spin_acceleration(2000), 5);
    EXPECT_EQ(spin_acceleration(4999), 5);
    EXPECT_EQ(spin_acceleration(5000), 20);
}

std::vector<uint8_t> codes_of(const QSignalSpy& spy) {
    std::vector<uint8_t> codes;
    for (const auto& args : spy) codes.push_back(args.at(0).value<uint8_t>());
    return codes;
}

TEST_F(WindowTest, HoldingPlusForASecondPostsPressThenRepeats) {
    backend.drain_every(20);  // a link quicker than the repeat
    QSignalSpy spy(window.get(), &MainWindow::key_pressed);
    auto* plus = control<RepeatKeyButton>(kPlusKeyId);
    QElapsedTimer held;
    QTest::mousePress(plus, Qt::LeftButton);
    held.start();
    QTest::qWait(1000);
    QTest::mouseRelease(plus, Qt::LeftButton);
    // A loaded machine may hold a little longer than asked; the repeats may not outrun it.
    const auto most =
        std::max<qint64>(8, 1 + (held.elapsed() - kRepeatFirstDelayMs) / kRepeatPeriodMs + 1);
    // The next tick finds the button released and hands the focus back, ending the repeat.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !plus->repeat_timer_active(); }, 500));
    const std::vector<uint8_t> codes = codes_of(spy);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), kPlusPressCode);
    const auto repeats = std::count(codes.begin(), codes.end(), kPlusRepeatCode);
    EXPECT_GE(repeats, 7);
    EXPECT_LE(repeats, most);
    EXPECT_EQ(codes.size(), static_cast<size_t>(repeats) + 1);
    EXPECT_FALSE(plus->hasFocus());
    EXPECT_EQ(counter(), codes.size());
}

TEST_F(WindowTest, HoldingASpinArrowRepeatsAfterHalfASecond) {
    backend.drain_every(10);  // a link quicker than the repeat
    QSignalSpy spy(window.get(), &MainWindow::key_pressed);
    QWidget* spin = control(1027);  // CH1 position, centre 48
    const QPoint up(spin->width() / 2, spin->height() / 4);
    QTest::mousePress(spin, Qt::LeftButton, {}, up);
    QTest::qWait(800);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, up);
    QTest::qWait(120);  // no repeat after the release
    const std::vector<uint8_t> codes = codes_of(spy);
    // One at once, none before 500 ms, then one every 50 ms: about seven in 800 ms.
    EXPECT_GE(codes.size(), 3u);
    EXPECT_LE(codes.size(), 8u);
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](uint8_t c) { return c == 49; }));
    EXPECT_EQ(window->knob_angle(0), static_cast<int32_t>(codes.size()) % 24);
}

TEST_F(WindowTest, ClickOnMinusPostsThePressCodeOnce) {
    QSignalSpy spy(window.get(), &MainWindow::key_pressed);
    auto* minus = control<RepeatKeyButton>(kMinusKeyId);
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !minus->repeat_timer_active(); }, 1000));
    EXPECT_EQ(codes_of(spy), std::vector<uint8_t>{kMinusPressCode});
}

// Quicker than the 330 ms in which the button keeps the focus after a click: every click
// is a press all the same, and each one reaches the queue.
TEST_F(WindowTest, QuickClicksOnPlusArePressesEveryOne) {
    QSignalSpy spy(window.get(), &MainWindow::key_pressed);
    auto* plus = control<RepeatKeyButton>(kPlusKeyId);
    for (int i = 0; i < 10; ++i) QTest::mouseClick(plus, Qt::LeftButton, {}, QPoint(10, 10), 20);
    EXPECT_EQ(codes_of(spy), std::vector<uint8_t>(10, kPlusPressCode));
    EXPECT_EQ(backend.posting.waiting_codes(), std::vector<uint8_t>(10, kPlusPressCode));
    // A hold after the last click still counts its 330 ms from that click.
    QTest::mousePress(plus, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::qWait(kRepeatFirstDelayMs / 2);
    QTest::mouseRelease(plus, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !plus->repeat_timer_active(); }, 1000));
    EXPECT_EQ(codes_of(spy), std::vector<uint8_t>(11, kPlusPressCode));
}

TEST_F(WindowTest, KeyboardFocusOnPlusPostsNothingAndIsHandedBack) {
    QSignalSpy spy(window.get(), &MainWindow::key_pressed);
    auto* plus = control<RepeatKeyButton>(kPlusKeyId);
    plus->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(plus->repeat_timer_active());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !plus->hasFocus(); }, 1000));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(WindowTest, PlusAndMinusKeysRepeatWithTheKeyboard) {
    QSignalSpy spy(window.get(), &MainWindow::key_pressed);
    QTest::keyPress(window.get(), Qt::Key_Plus);
    QTest::keyPress(window.get(), Qt::Key_Plus, Qt::NoModifier, -1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, "+", true);
    QCoreApplication::sendEvent(window.get(), &repeat);  // skipped: two presses still wait
    backend.take_one();
    backend.take_one();
    QCoreApplication::sendEvent(window.get(), &repeat);
    QTest::keyClick(window.get(), Qt::Key_Minus);
    EXPECT_EQ(codes_of(spy), (std::vector<uint8_t>{18, 18, 25, 23}));
    EXPECT_EQ(backend.posting.waiting_codes(), (std::vector<uint8_t>{25, 23}));
}

TEST_F(WindowTest, WheelNotchesFasterThanTheLinkAllArriveAndAFullQueueStopsTheKnob) {
    auto* picture = control<KnobWidget>(1040);  // time/div, centre 240
    const auto notch = [&] {
        QWheelEvent wheel(QPointF(15, 15), picture->mapToGlobal(QPointF(15, 15)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(picture, &wheel);
    };
    for (int i = 0; i < 6; ++i) notch();
    EXPECT_EQ(backend.posting.waiting_codes(), std::vector<uint8_t>(6, 241));
    EXPECT_EQ(picture->angle(), 6);
    // Nothing drains here: notches beyond the queue's length are refused and the knob
    // stays where the instrument will be.
    for (int i = 0; i < 30; ++i) notch();
    EXPECT_EQ(backend.posting.waiting(), kKeyQueueLength);
    EXPECT_EQ(picture->angle(), static_cast<int32_t>(kKeyQueueLength % 24));
    backend.take_one();
    notch();
    EXPECT_EQ(picture->angle(), static_cast<int32_t>((kKeyQueueLength + 1) % 24));
}

// A drag that starts in a corner of the knob's picture, outside the disc, turns it as one
// from inside does: a quarter turn clockwise around the centre is six steps.
TEST_F(WindowTest, AKnobTurnsFromADragThatStartsOutsideItsDisc) {
    auto* picture = control<KnobWidget>(1040);  // time/div, centre 240
    const int w = picture->width(), h = picture->height();
    const auto move_to = [&](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
    };
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(1, 1));
    for (int x = 2; x < w; ++x) move_to(QPointF(x, 1));  // top-left to top-right corner
    move_to(QPointF(w - 1, 3));                          // a little past the quarter
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(w - 1, 3));
    EXPECT_EQ(backend.posting.waiting_codes(), std::vector<uint8_t>(6, 241)) << w << " x " << h;
    EXPECT_EQ(picture->angle(), 6);
}

// A held control against a link that takes one code per exchange (about 110 ms): the hold
// may not run ahead of the link, and the instrument stops stepping within one exchange of
// the release.
struct HoldCase {
    const char* name;
    int control_id;
    bool spin;  // a spin arrow, else a repeat key
};

class HoldTest : public WindowTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTest, KeepsPaceWithASlowLinkAndStopsWithinOneExchange) {
    constexpr int kExchangeMs = 110;
    backend.drain_every(kExchangeMs);
    QSignalSpy spy(window.get(), &MainWindow::key_pressed);
    QWidget* widget = control(GetParam().control_id);
    const QPoint at(widget->width() / 2, widget->height() / 4);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::qWait(1500);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    const size_t taken_at_release = backend.taken.size();
    QTest::qWait(4 * kExchangeMs);

    EXPECT_LE(backend.taken.size(), taken_at_release + 1) << "ran on after the release";
    EXPECT_EQ(backend.posting.waiting(), 0u);
    EXPECT_EQ(static_cast<size_t>(spy.count()), backend.taken.size())
        << "every step the window acted on reached the link";
    EXPECT_GE(backend.taken.size(), 5u) << "the hold still repeats at the link's pace";
    if (GetParam().spin) {
        // CH1 position, centre code 48; a hold past two seconds steps by 5.
        int32_t steps = 0;
        for (uint8_t code : backend.taken) steps += code - 48;
        EXPECT_EQ(window->knob_angle(0), steps % 24)
            << "the knob picture matches the steps the instrument got";
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, HoldTest,
                         ::testing::Values(HoldCase{"PlusKey", kPlusKeyId, false},
                                           HoldCase{"SpinArrow", 1027, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace glintdeck::test
