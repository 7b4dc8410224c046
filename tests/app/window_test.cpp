// The front-panel window: its controls, the link indicators, the repaint rule, start-up
// and shut-down.
#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <functional>
#include <random>

#include "app/output/screen_picture.h"
#include "app/views/dialog_template.h"
#include "app/window/front_panel_keys.h"
#include "display/frame_buffer.h"
#include "tests/support/allocation_counter.h"
#include "window_fixture.h"

namespace glintdeck::test {
namespace {

QRect expected_place(const MainWindow& w, DluRect r) {
    const PixelRect p = dlu_to_pixels(r, w.base_units());
    return {p.x, p.y, p.w, p.h};
}

TEST_F(WindowTest, TemplateControlsSitWhereTheTemplatePutsThem) {
    // Only the fixed prefix is checked: the rest of the caption depends on the link state at the
    // last tick.
    EXPECT_TRUE(window->windowTitle().startsWith("KR-730 - "))
        << window->windowTitle().toStdString();
    const PixelRect size = dlu_to_pixels(kMainDialogSize, window->base_units());
    EXPECT_EQ(window->size(), QSize(size.w, size.h));
    for (const TemplateControl& c : main_dialog_controls()) {
        // Entries with id -1 are not looked up, so neither their presence nor their place is
        // checked here.
        if (c.id == -1) continue;
        QWidget* w = control(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->geometry(), expected_place(*window, c.rect)) << c.id;
    }
    for (const FrontPanelKey& k : front_panel_keys()) {
        auto* b = control<QPushButton>(k.id);
        ASSERT_NE(b, nullptr) << k.id;
        EXPECT_EQ(b->geometry(), expected_place(*window, k.rect)) << k.id;
        // A caption may be broken over lines on the button while the key table holds it on one:
        // "A\nB" must match "A B".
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
    QString texts = QString::fromUtf8(kAboutCaption) +
                    QString::fromUtf8(kAboutText).arg(GLINTDECK_VERSION) +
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
    // The address is compared, not the value: the link must write the very variable that the
    // window reads at each tick.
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

// Two ways of ending the window meet here: Escape while it is shown, then destruction. The call
// log takes an upper-case letter for a start and a lower-case one for a stop, so a second stop
// would lengthen it.
TEST_F(WindowTest, ClosingStopsTheLinkAndTheEngineOnce) {
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // The link first: it feeds the engine.
    EXPECT_EQ(backend.calls, "ELle");
    // The destructor finds everything stopped already and must leave the log as it was.
    window.reset();
    EXPECT_EQ(backend.calls, "ELle");
}

TEST_F(WindowTest, ExitButtonEndsTheDialog) {
    QTest::mouseClick(control(kExitButtonId), Qt::LeftButton);
    // Accepted tells the button's path from Escape, which ends a QDialog as Rejected.
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(backend.link_stops, 1);
}

// Where a user clicks before pressing Enter: the widget clicked and the one that must
// then have the focus.
struct EnterCase {
    const char* name;
    std::function<QWidget*(MainWindow&)> clicked;
    bool focus_on_clicked;  // else on the window itself
};

// GoogleTest finds this by the argument's namespace and prints the name in messages. Without it a
// case would appear as raw bytes.
void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class EnterTest : public WindowTest, public ::testing::WithParamInterface<EnterCase> {};

QWidget* by_id(MainWindow& w, int id) {
    return w.findChild<QWidget*>(QString::number(id));
}

// In a QDialog, Enter presses the default button, here Exit, unless another button takes it. One
// stray Enter after turning a knob would therefore close the program, and the test holds that it
// does not.
TEST_P(EnterTest, DoesNothingAfterAClickOnAKnobASpinControlOrThePanel) {
    const EnterCase c = GetParam();
    QPushButton* key = control<QPushButton>(front_panel_keys()[0].id);
    key->setFocus(Qt::TabFocusReason);  // a key button had the focus before
    QWidget* target = c.clicked(*window);
    // Stops a case whose lookup found nothing before the null pointer is clicked.
    ASSERT_NE(target, nullptr);
    // Off the arrows' middle, the knobs' drag centre: a plain click.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), c.focus_on_clicked ? target : window.get());
    // Taken after the click, so only Enter can move it. A change would mean that the key button
    // focused earlier still received Enter; a link stop would mean that the default button did.
    const uint32_t before = counter();
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tried. The
    // focus widget is asked for anew each time, as a real key press would go there.
    for (const auto enter : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(QApplication::focusWidget(), enter);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(backend.link_stops, 0);
    EXPECT_EQ(counter(), before) << "Enter posted a key";
    // Exit keeps its default mark, so Enter must be held back by some other means than clearing
    // it.
    EXPECT_TRUE(control<QPushButton>(kExitButtonId)->isDefault());
    // Escape still ends the program, wherever the focus is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(backend.link_stops, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Places, EnterTest,
    ::testing::Values(
        EnterCase{"knob", [](MainWindow& w) { return by_id(w, front_panel_knobs()[0].picture_id); },
                  true},
        EnterCase{"spin_control",
                  [](MainWindow& w) { return by_id(w, front_panel_knobs()[6].spin_id); }, true},
        // Inside a labelling group box, away from its keys, and the outer frame.
        EnterCase{"group_box",
                  [](MainWindow& w) { return w.childAt(w.width() - 4, w.height() - 4); }, false},
        EnterCase{"label",
                  [](MainWindow& w) {
                      for (QLabel* l : w.findChildren<QLabel*>())
                          if (l->text() == "KR-730数字示波器") return static_cast<QWidget*>(l);
                      return static_cast<QWidget*>(nullptr);
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of EnterTest: Enter is held back only while the focus is elsewhere, and a user
// who has tabbed to Exit can still press it from the keyboard.
TEST_F(WindowTest, EnterOnTheFocusedExitButtonStillEndsTheProgram) {
    auto* exit = control<QPushButton>(kExitButtonId);
    exit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(exit, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

// One row per link case: what the caption says and how the two indicators stand at the
// next tick of the timer.
struct LinkCaseRow {
    const char* name;
    InstrumentPresence presence;
    int32_t link_mode;
    const char* caption;
    // Synchronised includes online: kSynchronised sets both boxes, kOnline the first alone.
    bool online, synchronised;
};

void PrintTo(const LinkCaseRow& c, std::ostream* os) {
    *os << c.name;
}

class LinkCaseTest : public WindowTest, public ::testing::WithParamInterface<LinkCaseRow> {};

TEST_P(LinkCaseTest, CaptionAndIndicatorsFollowAtTheNextTick) {
    const LinkCaseRow c = GetParam();
    backend.presence_now.store(c.presence);
    window->link_mode().store(c.link_mode);
    window->on_refresh_timer();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(control<QCheckBox>(kOnlineIndicatorId)->isChecked(), c.online);
    EXPECT_EQ(control<QCheckBox>(kSynchronisedIndicatorId)->isChecked(), c.synchronised);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkCaseTest,
    ::testing::Values(
        LinkCaseRow{"no_instrument", InstrumentPresence::not_found, kOffline,
                    "KR-730 - 未找到 KR-730", false, false},
        LinkCaseRow{"not_permitted", InstrumentPresence::not_permitted, kOffline,
                    "KR-730 - 找到 KR-730，但无权访问：请安装 udev 规则 60-glintdeck.rules，"
                    "然后重新插入仪器",
                    false, false},
        LinkCaseRow{"busy", InstrumentPresence::busy, kOffline,
                    "KR-730 - 找到 KR-730，但它被其他程序占用", false, false},
        LinkCaseRow{"unusable", InstrumentPresence::unusable, kOffline,
                    "KR-730 - 找到 KR-730，但无法打开", false, false},
        LinkCaseRow{"offline", InstrumentPresence::open, kOffline, "KR-730 - 脱机", false, false},
        LinkCaseRow{"online", InstrumentPresence::open, kOnline, "KR-730 - 联机", true, false},
        LinkCaseRow{"synchronised", InstrumentPresence::open, kSynchronised, "KR-730 - 同步", true,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// A link that keeps its mode but gets no valid answer: the caption says for how long from
// the third second, while the indicators keep the mode; offline wins, and an answer ends it.
TEST_F(WindowTest, CaptionSaysHowLongNoAnswerCame) {
    window->link_mode().store(kSynchronised);
    const auto caption_after = [&](uint32_t silent_ms) {
        backend.silent_ms.store(silent_ms);
        window->on_refresh_timer();
        return window->windowTitle();
    };
    EXPECT_EQ(caption_after(2999), "KR-730 - 同步");
    EXPECT_EQ(caption_after(3000), "KR-730 - 3 秒无应答");
    EXPECT_EQ(caption_after(15400), "KR-730 - 15 秒无应答");
    EXPECT_TRUE(control<QCheckBox>(kSynchronisedIndicatorId)->isChecked());
    window->link_mode().store(kOffline);
    EXPECT_EQ(caption_after(20000), "KR-730 - 脱机");
    window->link_mode().store(kSynchronised);
    EXPECT_EQ(caption_after(0), "KR-730 - 同步");
}

// The caption must be worked out afresh from presence and link mode at each tick. One that kept an
// earlier state would fail at the second or the third step.
TEST_F(WindowTest, CaptionFollowsTheLinkBothWays) {
    backend.presence_now.store(InstrumentPresence::not_found);
    window->on_refresh_timer();
    EXPECT_EQ(window->windowTitle(), "KR-730 - 未找到 KR-730");
    backend.presence_now.store(InstrumentPresence::open);  // plugged in
    window->link_mode().store(kSynchronised);
    window->on_refresh_timer();
    EXPECT_EQ(window->windowTitle(), "KR-730 - 同步");
    // Presence stays open here, so the caption must say offline and not fall back to the
    // instrument not being found.
    window->link_mode().store(kOffline);  // it stopped answering
    window->on_refresh_timer();
    EXPECT_EQ(window->windowTitle(), "KR-730 - 脱机");
}

// No tick is called here: qWaitFor runs the event loop, so the box can only change if the window's
// own timer is running and fires within 500 ms.
TEST_F(WindowTest, TimerKeepsIndicatorsCurrentWithoutBeingCalled) {
    window->link_mode().store(kSynchronised);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return control<QCheckBox>(kSynchronisedIndicatorId)->isChecked(); }, 500));
}

TEST_F(WindowTest, ClickingAnIndicatorChangesNothing) {
    // The fixture starts online; going offline clears the box first, so a click that toggled it
    // would show as checked.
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
        // Taken before the pointer arrives, as the picture that the hovered and pressed ones must
        // equal pixel for pixel.
        const QImage at_rest = box->grab().toImage();
        QTest::mouseMove(box);
        // Sent by hand after the move, so that the box gets an enter event whether or not moving
        // the pointer produces one.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(box, &enter);
        EXPECT_EQ(box->grab().toImage(), at_rest) << id << " hovered";
        QTest::mousePress(box, Qt::LeftButton);
        EXPECT_FALSE(box->isDown());
        EXPECT_EQ(box->grab().toImage(), at_rest) << id << " pressed";
        // Ends the press, so that the second box does not start with a button held down.
        QTest::mouseRelease(box, Qt::LeftButton);
    }
}

TEST_F(WindowTest, OnlyCommitsWithPixelsAskForARepaint) {
    // This tick takes in whatever start-up left, so the count read next is a steady baseline.
    window->on_refresh_timer();
    const uint32_t before = window->repaint_requests();
    FrameBuffer fb;
    commit_layer(backend.store, fb, 3);
    window->on_refresh_timer();
    EXPECT_EQ(window->repaint_requests(), before);
    // The same buffer, blank in the commit to layer 3, now has content. Only this second commit
    // may raise the count.
    fb.set_pixel(10, 10);
    commit_layer(backend.store, fb, 1);
    window->on_refresh_timer();
    EXPECT_EQ(window->repaint_requests(), before + 1);
    window->on_refresh_timer();  // the count has not moved since
    EXPECT_EQ(window->repaint_requests(), before + 1);
}

TEST_F(WindowTest, AnUnchangedPictureIsNotRepainted) {
    FrameBuffer fb;
    fb.set_pixel(20, 20);
    commit_layer(backend.store, fb, 1);
    // A second layer with content, so that later a commit to this one can bring out a change made
    // in layer 1.
    commit_layer(backend.store, fb, 6);
    window->on_refresh_timer();
    const uint32_t before = window->repaint_requests();
    commit_layer(backend.store, fb, 1);  // a stopped trace, redrawn every engine turn
    window->on_refresh_timer();
    EXPECT_EQ(window->repaint_requests(), before);
    // A blank commit that removed a trace shows with the next commit with content, even
    // when that one repeats its layer's picture.
    FrameBuffer blank;
    commit_layer(backend.store, blank, 1);
    window->on_refresh_timer();
    EXPECT_EQ(window->repaint_requests(), before);
    // Layer 6 repeats its own picture, but layer 1 has lost its trace since the last repaint.
    // Comparing layer 6 alone with its previous commit would miss that and leave the old trace on
    // screen.
    commit_layer(backend.store, fb, 6);
    window->on_refresh_timer();
    EXPECT_EQ(window->repaint_requests(), before + 1);
}

TEST_F(WindowTest, ScreenAreaShowsTheStretchedLayers) {
    FrameBuffer fb;
    fb.set_pixel(0, 0);
    // The far corner of the 320 x 234 picture. With (0, 0) it pins both ends of the stretch, where
    // an error of one row or column would show.
    fb.set_pixel(319, 233);
    commit_layer(backend.store, fb, 1);
    const ScreenRect r = window->screen_rect();
    // Grabbing paints the window at once, so the commit shows without a tick.
    const QImage shot = window->grab().toImage();
    const QRgb yellow = qRgb(255, 255, 0);
    EXPECT_EQ(shot.pixel(r.left, r.top), yellow);
    // The rectangle's right and bottom are exclusive: the last painted pixel is one less in each
    // direction.
    EXPECT_EQ(shot.pixel(r.right - 1, r.bottom - 1), yellow);
    // A source column covers width / 320 target columns, about 1.7 at a width of 548, so four
    // columns on the first pixel must have ended.
    EXPECT_EQ(shot.pixel(r.left + 4, r.top), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), qRgb(0, 0, 0));
}

// Layers as dense and varied as a busy screen, so every source pixel tells which one it is.
void commit_busy_screen(LayerStore& store) {
    // A fixed seed gives the same layers in every run, so a failure can be repeated.
    std::mt19937 random(14);
    FrameBuffer fb;
    // Each byte is the AND of two random values, which sets a bit one time in four: dense enough
    // to overlap between the 13 layers, sparse enough for lower ones to show through.
    for (uint8_t layer = 0; layer <= 12; ++layer) {
        for (int i = 0; i < kShownBytes; ++i)
            fb.bytes[i] = static_cast<uint8_t>(random() & random());
        commit_layer(store, fb, layer);
    }
}

QImage painted(LayerStore& store, ScreenRect rect, bool reference,
               QImage::Format format = QImage::Format_RGB32) {
    // The canvas reaches 3 columns and 2 rows past the rectangle and starts in an unusual colour,
    // so painting beyond the edge makes the comparison fail too.
    QImage canvas(rect.right + 3, rect.bottom + 2, format);
    canvas.fill(qRgb(1, 2, 3));
    // New for each call, so no map or picture made for another size can be reused.
    ScreenPainter painter;
    QPainter p(&canvas);
    if (reference)
        paint_screen_reference(p, store, rect);
    else
        painter.paint(p, store, rect);
    return canvas;
}

// Every pixel's red, green and blue, whatever its alpha byte holds.
std::vector<uint32_t> colours_of(const QImage& image) {
    // For 32-bit formats only, as each row is read as whole words. 0xFF0A0B0C and 0x000A0B0C both
    // give 0x0A0B0C.
    std::vector<uint32_t> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) colours.push_back(row[x] & 0xFFFFFFu);
    }
    return colours;
}

// Our row and column maps against drawImage's own stretch, at the window's real size and
// at sizes that enlarge, shrink, keep and mix both.
TEST_F(WindowTest, StretchPicksThePixelsQtDrawImagePicks) {
    commit_busy_screen(backend.store);
    const ScreenRect r = window->screen_rect();
    // 320 x 234 keeps the size, 640 x 468 doubles it, and 959 x 701 falls one short of threefold,
    // where rounding matters most. {5, 7, 338, 250} is 333 x 243 away from the origin, 481 x 200
    // enlarges across while shrinking down, and 1 x 1 is the smallest case.
    const ScreenRect sizes[] = {{0, 0, r.width(), r.height()},
                                {r.left, r.top, r.right, r.bottom},
                                {0, 0, 320, 234},
                                {0, 0, 640, 468},
                                {0, 0, 959, 701},
                                {5, 7, 338, 250},
                                {0, 0, 481, 200},
                                {0, 0, 200, 100},
                                {0, 0, 1, 1}};
    for (const ScreenRect& rect : sizes) {
        EXPECT_EQ(painted(backend.store, rect, false), painted(backend.store, rect, true))
            << rect.left << "," << rect.top << " " << rect.width() << " x " << rect.height();
    }
    // The format of an X11 backing store, which the stretch writes into directly. The
    // colours must agree; drawImage copies the picture's unused alpha byte as it stands,
    // where the stretch writes the pixels opaque.
    for (const ScreenRect& rect : {sizes[1], sizes[5]}) {
        constexpr QImage::Format kPremultiplied = QImage::Format_ARGB32_Premultiplied;
        EXPECT_EQ(colours_of(painted(backend.store, rect, false, kPremultiplied)),
                  colours_of(painted(backend.store, rect, true, kPremultiplied)))
            << rect.width() << " x " << rect.height() << " premultiplied";
    }
}

TEST_F(WindowTest, RepaintAtTheSameSizeAllocatesNothing) {
    commit_busy_screen(backend.store);
    const ScreenRect r = window->screen_rect();
    QImage canvas(r.right, r.bottom, QImage::Format_RGB32);
    ScreenPainter painter;
    QPainter p(&canvas);
    painter.paint(p, backend.store, r);  // the first one makes the pictures and maps
    const uint64_t before = allocation_count();
    // Several rounds, so that an allocation made only on every second repaint would be counted
    // too.
    for (int i = 0; i < 3; ++i) painter.paint(p, backend.store, r);
    EXPECT_EQ(allocation_count(), before);
}

// Both row kernels (the processor's vector row where it has one, and the plain rows)
// against the maps' own definition, whole and in two parts, as the painter writes a band
// at a time when it cannot write the window's pixels. Columns beyond the target stay as
// they were.
TEST(ScreenStretch, EveryKernelShowsTheMappedPixels) {
    std::mt19937 random(548);
    std::vector<uint32_t> source(kScreenWidth * kScreenHeight);
    // The top byte is cleared, so an opaque result can only come from the kernel setting it.
    for (uint32_t& pixel : source) pixel = random() & 0xFFFFFFu;
    constexpr uint32_t kUntouched = 0x12345678;
    const int sizes[][2] = {{548, 422}, {640, 468}, {959, 701}, {338, 250},
                            {327, 240}, {481, 200}, {320, 234}, {200, 100}};
    // The same expectations for both settings: the vector rows must not differ from the plain ones
    // in a single pixel.
    for (const bool vector : {false, true}) {
        for (const auto& size : sizes) {
            // The stride counts pixels, not bytes. The 5 spare columns catch a vector row that
            // writes past the width, a risk where the width is no multiple of the vector's length,
            // as with 327 or 959.
            const int width = size[0], height = size[1], stride = width + 5;
            ScreenStretch stretch(vector);
            stretch.set_size(width, height);
            // Each map gives, for a target index, the source column or row shown there; its length
            // is the target's size.
            const std::vector<int> columns = nearest_neighbour_map(kScreenWidth, width);
            const std::vector<int> rows = nearest_neighbour_map(kScreenHeight, height);
            std::vector<uint32_t> whole(static_cast<size_t>(stride) * height, kUntouched);
            std::vector<uint32_t> parts = whole;
            stretch.stretch(source.data(), kScreenWidth, 0, height, whole.data(), stride);
            // For height 422 the parts have 212 and 210 rows, for 701 they have 351 and 350.
            const int split = height / 2 + 1;
            stretch.stretch(source.data(), kScreenWidth, 0, split, parts.data(), stride);
            // The row number counts from the top of the whole target, while the destination points
            // at the first row of this part. Mixing the two up would shift the lower band.
            stretch.stretch(source.data(), kScreenWidth, split, height - split,
                            parts.data() + split * stride, stride);
            std::vector<uint32_t> expected(whole.size(), kUntouched);
            // Built pixel by pixel from the maps; the spare columns keep their fill value, so the
            // comparison covers them as well.
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    expected[y * stride + x] =
                        source[rows[y] * kScreenWidth + columns[x]] | 0xFF000000u;
            }
            EXPECT_EQ(whole, expected) << width << " x " << height << " vector " << vector;
            EXPECT_EQ(parts, expected) << width << " x " << height << " vector " << vector;
        }
    }
}

TEST(PaintScreen, NativeSizeCopiesAndSmallRectanglesLoseTheRest) {
    LayerStore store;
    FrameBuffer fb;
    fb.set_pixel(5, 5);
    fb.set_pixel(250, 50);  // beyond a 200-pixel-wide rectangle
    commit_layer(store, fb, 10);
    QImage canvas(400, 300, QImage::Format_RGB32);
    canvas.fill(qRgb(1, 2, 3));
    ScreenPainter painter;
    {
        // The block ends the QPainter before the canvas is read or filled again.
        QPainter p(&canvas);
        painter.paint(p, store, {0, 0, 320, 234});
    }
    // At native size every pixel must come out as composed, with no stretch in between.
    EXPECT_EQ(canvas.copy(0, 0, 320, 234),
              composite_screen_picture(store, ColourColumn::screen, qRgb(0, 0, 0)));
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(250, 50), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(330, 10), qRgb(1, 2, 3));  // outside the rectangle: untouched
    canvas.fill(qRgb(1, 2, 3));
    {
        QPainter p(&canvas);
        painter.paint(p, store, {0, 0, 200, 100});
    }
    // 320 x 234 stretched onto 200 x 100 after losing all but the top-left 200 x 100.
    EXPECT_EQ(canvas.pixel(3, 2), qRgb(255, 255, 255));
    // Cropping and plain shrinking differ here. Shrinking the whole picture would put the pixel
    // from (250, 50) near (156, 21). With the crop, the last column kept, 199, lands near 124, so
    // everything from 130 on must be black.
    for (int y = 0; y < 100; ++y)
        for (int x = 130; x < 200; ++x)
            ASSERT_EQ(canvas.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

}  // namespace
}  // namespace glintdeck::test
