// The real program: its options, --snapshot of the simulated instrument, a recording
// replayed to the same screen, damaged captures, and the window under a real X server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <set>

#include "app/output/picture_scale.h"
#include "app/output/screen_rect.h"
#include "app/views/dialog_font.h"
#include "full_tmpfs.h"
#include "link/link_protocol.h"
#include "program_runner.h"
#include "tests/support/param_name.h"
#include "usb/capture_format.h"

namespace glintdeck::test {
namespace {

// Starts openbox and waits until it manages the screen: a window mapped before the window
// manager is up is never framed, and xdotool's --onlyvisible may not find it.
constexpr const char* kStartOpenbox =
    "openbox & wm=$!\n"
    "for j in $(seq 200); do\n"
    "  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break\n"
    "  sleep 0.05\n"
    "done\n";

class ProgramTest : public ProgramFolderTest<> {};

struct OptionCase {
    std::vector<const char*> args;
    int exit_code;
    const char* said;  // expected in stdout for 0, in stderr otherwise
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    for (const char* a : c.args) *os << a << ' ';
}

class OptionTest : public ProgramTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, ExitCodeAndMessage) {
    QStringList args;
    for (const char* a : GetParam().args) args << QString(a).replace("@", dir.path());
    const ProgramRun run = run_glintdeck(args);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.err.toStdString();
    const QByteArray& said = GetParam().exit_code == 0 ? run.out : run.err;
    EXPECT_TRUE(said.contains(GetParam().said)) << said.toStdString();
    if (GetParam().exit_code == 2) {
        EXPECT_EQ(run.err.count('\n'), 1) << "one line: " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionTest,
    ::testing::Values(
        OptionCase{{"--help"}, 0, "Usage: glintdeck"},
        OptionCase{{"--version"}, 0, "glintdeck " GLINTDECK_VERSION "\n"},
        OptionCase{{"--bogus"}, 2, "unknown option --bogus"},
        OptionCase{{"--demo", "--replay", "@/c.pcap"}, 2, "only one of"},
        OptionCase{{"--demo", "--keys", "300", "--snapshot", "@/s.png"}, 2, "--keys"},
        OptionCase{{"--usb", "feed"}, 2, "VID:PID"}, OptionCase{{"--snapshot"}, 2, "needs a value"},
        OptionCase{{"--lang", "fr"}, 2, "--lang wants zh or en"},
        OptionCase{{"--scale", "5", "--demo", "--snapshot", "@/s.png"}, 2, "--scale wants 1, 2"},
        OptionCase{{"--scale=0"}, 2, "--scale wants"},
        OptionCase{{"--replay", "@/missing.pcap", "--snapshot", "@/s.png"}, 2, "missing.pcap"},
        OptionCase{
            {"--demo", "--record", "@/no/such/dir.pcap", "--snapshot", "@/s.png"}, 2, "dir.pcap"},
        // Without a display the window cannot open: said at once, not a crash in Qt.
        OptionCase{{"--demo"}, 2, "no display"},
        // The target is checked before the link starts: a typo costs no mirroring.
        OptionCase{
            {"--demo", "--snapshot", "@/no/such/dir/s.png"}, 2, "cannot save the snapshot to"},
        OptionCase{{"--demo", "--snapshot", "@/s.txt"}, 2, "wants a .bmp, .jpg, .gif or .png"},
        OptionCase{{"--replay", "@/c.pcap", "--keys", "5"}, 2, "--keys does not apply"},
        OptionCase{{"--demo", "--snapshot", "@/s.png", "--wait", "0x10"}, 2, "--wait wants"}),
    [](const auto& info) { return test::param_name(info.index, test::joined(info.param.args)); });

TEST_F(ProgramTest, SnapshotTargetIsCheckedBeforeAnyMirroring) {
    const ProgramRun run = run_glintdeck({"--demo", "--snapshot", path("missing/s.png")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.err.contains("No such file or directory")) << run.err.toStdString();
    EXPECT_LT(run.elapsed_ms, 1500) << "the default wait is 2 s";
}

TEST_F(ProgramTest, SnapshotOntoAFullDiskExitsOneAndKeepsTheOldPicture) {
    const QByteArray old_picture(5000, 'o');
    FullTmpfs disk("s.png", old_picture);
    if (!disk.ready()) GTEST_SKIP() << disk.why_not.toStdString();
    const ProgramRun run =
        run_glintdeck({"--demo", "--wait", "0", "--snapshot", disk.path("s.png")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.contains("Save image failed:\n1c - No space left on device"))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    QFile kept(disk.path("s.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), old_picture);
    EXPECT_EQ(disk.names(), (QStringList{"filler", "s.png"}));
}

QImage snapshot_of(const QString& file) {
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

TEST_F(ProgramTest, DemoSnapshotPrintsThePathAndSavesTheScreen) {
    const ProgramRun run = run_glintdeck({"--demo", "--wait", "0.5", "--snapshot", path("s.png")});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, (path("s.png") + "\n").toUtf8());
    EXPECT_GE(run.elapsed_ms, 500);
    const QImage shot = snapshot_of(path("s.png"));
    ASSERT_EQ(shot.size(), QSize(320, 234));
    // The demo's CH1 and CH2 traces are on screen: data came over the link.
    int ch1 = 0, ch2 = 0;
    for (int y = 18; y < 219; ++y)
        for (int x = 13; x < 264; ++x) {
            ch1 += shot.pixel(x, y) == qRgb(0xFF, 0xFF, 0x00);
            ch2 += shot.pixel(x, y) == qRgb(0x6F, 0xDE, 0xFF);
        }
    EXPECT_GT(ch1, 100);
    EXPECT_GT(ch2, 100);
}

// No instrument on the bus (this machine has no USB bus at all): the snapshot says so and
// saves nothing, rather than a blank picture with exit status 0.
TEST_F(ProgramTest, WithoutAnInstrumentNoKr730AnsweredAndNothingIsSaved) {
    for (const QStringList& source : {QStringList{}, QStringList{"--usb", "ffff:fffe"}}) {
        const ProgramRun run =
            run_glintdeck(source + QStringList{"--wait", "0.3", "--snapshot", path("s.png")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exit_code, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("no KR-730 answered within 0.3 s")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QFile::exists(path("s.png")));
    }
}

// --wait 0 on a live source: the first mirrored picture, not the blank start-up screen.
TEST_F(ProgramTest, WaitZeroSavesTheFirstMirroredPicture) {
    const ProgramRun run = run_glintdeck({"--demo", "--wait", "0", "--snapshot", path("s.png")});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    const QImage shot = snapshot_of(path("s.png"));
    ASSERT_EQ(shot.size(), QSize(320, 234));
    int ch1 = 0;
    for (int y = 18; y < 219; ++y)
        for (int x = 13; x < 264; ++x) ch1 += shot.pixel(x, y) == qRgb(0xFF, 0xFF, 0x00);
    EXPECT_GT(ch1, 100) << "no CH1 trace: the start-up screen was saved";
}

TEST_F(ProgramTest, RecordingReplaysToTheSameScreen) {
    const ProgramRun live = run_glintdeck({"--demo", "--keys", "15", "--wait", "0.8", "--record",
                                           path("c.pcap"), "--snapshot", path("live.png")});
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    const ProgramRun replay =
        run_glintdeck({"--replay", path("c.pcap"), "--snapshot", path("replay.png")});
    ASSERT_EQ(replay.exit_code, 0) << replay.err.toStdString();
    const QImage a = snapshot_of(path("live.png")), b = snapshot_of(path("replay.png"));
    ASSERT_EQ(a.size(), QSize(320, 234));
    EXPECT_EQ(a, b);
}

// --scale 3: the replayed screen at three times the size, each pixel a 3 x 3 block of the
// 1x picture of the same capture.
TEST_F(ProgramTest, ScaleThreeGivesThreeByThreeBlocksOfTheSamePicture) {
    const ProgramRun live = run_glintdeck(
        {"--demo", "--wait", "0.5", "--record", path("c.pcap"), "--snapshot", path("1x.png")});
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    const ProgramRun one =
        run_glintdeck({"--replay", path("c.pcap"), "--snapshot", path("r1.png")});
    const ProgramRun three =
        run_glintdeck({"--replay", path("c.pcap"), "--scale", "3", "--snapshot", path("r3.png")});
    ASSERT_EQ(one.exit_code, 0) << one.err.toStdString();
    ASSERT_EQ(three.exit_code, 0) << three.err.toStdString();
    const QImage small = snapshot_of(path("r1.png")), big = snapshot_of(path("r3.png"));
    ASSERT_EQ(small.size(), QSize(320, 234));
    ASSERT_EQ(big.size(), QSize(960, 702));
    EXPECT_EQ(big, scale_picture(small, 3));
}

// --snapshot -: the PNG on standard output and nothing else there.
TEST_F(ProgramTest, SnapshotDashWritesPngToStandardOutput) {
    for (const int scale : {1, 2}) {
        const ProgramRun run = run_glintdeck(
            {"--demo", "--wait", "0.3", "--scale", QString::number(scale), "--snapshot", "-"});
        ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage shot = QImage::fromData(run.out, "png");
        EXPECT_EQ(shot.size(), QSize(320 * scale, 234 * scale));
        EXPECT_FALSE(QFile::exists("-"));
    }
    // With --export beside it the data go to their file and standard output stays the PNG.
    const ProgramRun both =
        run_glintdeck({"--demo", "--wait", "0.3", "--snapshot", "-", "--export", path("w.csv")});
    ASSERT_EQ(both.exit_code, 0) << both.err.toStdString();
    EXPECT_TRUE(both.out.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));
    EXPECT_EQ(QImage::fromData(both.out, "png").size(), QSize(320, 234));
    EXPECT_TRUE(QFile::exists(path("w.csv")));
}

std::vector<uint8_t> file_bytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return {all.begin(), all.end()};
}

TEST_F(ProgramTest, KeysGoOutOnePerRequestInOrderOnceSynchronised) {
    const ProgramRun run = run_glintdeck({"--demo", "--keys", "15,17,15,3", "--wait", "0.3",
                                          "--record", path("c.pcap"), "--snapshot", path("s.png")});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    const std::vector<uint8_t> bytes = file_bytes(path("c.pcap"));
    std::vector<CaptureRecord> records;
    std::string error;
    ASSERT_TRUE(parse_capture(bytes, records, error)) << error;
    std::vector<uint8_t> sent_keys;
    bool answered = false;  // a read came before the first key: the link was synchronised
    for (const CaptureRecord& r : records) {
        if (r.is_read) {
            answered = answered || r.data_size > 0;
            continue;
        }
        ASSERT_GE(r.data_size, 2u);
        const uint8_t command = bytes[r.data_offset];
        if (command == (kPollCommand ^ kKeyCommandXor) ||
            command == (kGreetCommand ^ kKeyCommandXor)) {
            EXPECT_TRUE(answered);
            sent_keys.push_back(bytes[r.data_offset + 1]);
        }
    }
    EXPECT_EQ(sent_keys, (std::vector<uint8_t>{15, 17, 15, 3}));
}

class DamagedCaptureTest
    : public ProgramTest,
      public ::testing::WithParamInterface<std::function<QByteArray(QByteArray)>> {};

TEST_P(DamagedCaptureTest, IsRefusedWithOneLineNamingTheFile) {
    const ProgramRun live = run_glintdeck(
        {"--demo", "--wait", "0.3", "--record", path("good.pcap"), "--snapshot", path("s.png")});
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    QFile good(path("good.pcap"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray damaged = GetParam()(good.readAll());
    QFile bad(path("bad.pcap"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(damaged);
    bad.close();
    const ProgramRun run =
        run_glintdeck({"--replay", path("bad.pcap"), "--snapshot", path("r.png")});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("bad.pcap")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("r.png")));
}

constexpr const char* kDamageNames[] = {"cut_short", "magic", "junk", "empty"};

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedCaptureTest,
    ::testing::Values([](QByteArray b) { return b.left(b.size() - 7); },              // cut short
                      [](QByteArray b) { return b.replace(0, 4, "\0\0\0\0"); },       // magic
                      [](QByteArray) { return QByteArray("not a capture at all"); },  // junk
                      [](QByteArray) { return QByteArray(); }),                       // empty
    [](const auto& info) { return std::string(kDamageNames[info.index]); });

// Each page key opens its own menu page: the menu column differs from page to page.
TEST_F(ProgramTest, EachPageKeyShowsItsOwnMenuColumn) {
    const std::vector<int> page_keys = {5, 6, 7, 15, 17, 21, 22};
    std::vector<QImage> columns;
    for (int key : page_keys) {
        const QString file = path(QString("page_%1.png").arg(key));
        const ProgramRun run = run_glintdeck(
            {"--demo", "--keys", QString::number(key), "--wait", "0.3", "--snapshot", file});
        ASSERT_EQ(run.exit_code, 0) << key << ": " << run.err.toStdString();
        columns.push_back(snapshot_of(file).copy(264, 0, 56, 234));
    }
    std::string same;
    for (size_t i = 0; i < columns.size(); ++i)
        for (size_t j = i + 1; j < columns.size(); ++j)
            if (columns[i] == columns[j]) {
                // Appended piece by piece: GCC 12 at -O2 warns (-Wrestrict, falsely) about
                // " " + std::to_string(...).
                same += ' ';
                same += std::to_string(page_keys[i]);
                same += '=';
                same += std::to_string(page_keys[j]);
            }
    EXPECT_TRUE(same.empty()) << "pages with the same menu column:" << same;
}

// A display that is named but not there (a stale DISPLAY after ssh, a stopped X server)
// is said in one line like a missing one, not left to Qt, which aborts the process.
TEST_F(ProgramTest, UnreachableDisplayIsSaidNotACrash) {
    QProcessEnvironment env = headless_environment();
    env.insert("DISPLAY", ":8765");  // no X server listens there
    const ProgramRun run = run_program(glintdeck_binary(), {"--demo"}, env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("cannot open the display :8765")) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
}

// Runs the shell `script` on a 1280 x 800 Xvfb display; the script writes the program's
// exit status into the file "status" of the test's folder.
ProgramRun run_under_xvfb(const QString& file, const QString& script,
                          const QProcessEnvironment& environment) {
    QFile s(file);
    if (!s.open(QIODevice::WriteOnly)) return {};
    s.write(script.toUtf8());
    s.close();
    return run_program(QStandardPaths::findExecutable("xvfb-run"),
                       {"-a", "-s", "-screen 0 1280x800x24", "sh", file}, environment);
}

QByteArray status_in(const QString& file) {
    QFile status(file);
    return status.open(QIODevice::ReadOnly) ? status.readAll().trimmed() : "(no status)";
}

// The window on a real X server, once: it must come up and show the mirrored demo.
TEST_F(ProgramTest, WindowComesUpUnderXvfb) {
    for (const char* tool : {"xvfb-run", "import"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    const ProgramRun run =
        run_under_xvfb(path("smoke.sh"),
                       QString("\"%1\" --demo & pid=$!\n"
                               "sleep 3\n"
                               "import -window root \"%2\"\n"
                               "kill -TERM $pid; wait $pid; echo $? > \"%3\"\n")
                           .arg(glintdeck_binary(), path("screen.png"), path("status")),
                       headless_environment());
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    const QImage screen = QImage(path("screen.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull()) << run.err.toStdString();
    int yellow = 0, frame = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            yellow += screen.pixel(x, y) == qRgb(0xFF, 0xFF, 0x00);
            frame += screen.pixel(x, y) == qRgb(0x30, 0x63, 0x9C);
        }
    // The mirrored screen is stretched, so it covers more pixels than a snapshot.
    EXPECT_GT(yellow, 200);
    EXPECT_GT(frame, 2000);
    // SIGTERM closes the window as its close box does: threads stopped, status 0.
    EXPECT_EQ(status_in(path("status")), "0");
}

// The large screen on a real X server with a window manager: F11 on the panel opens it,
// F11 on it goes full screen, where the picture is enlarged three times (1280 x 800 fits
// 960 x 702), centred on black, every instrument pixel a 3 x 3 block. With --lang en the
// large screen is found by its English caption, so the option reaches the window.
TEST_F(ProgramTest, LargeScreenGoesFullScreenUnderXvfb) {
    for (const char* tool : {"xvfb-run", "import", "xdotool", "openbox", "xprop"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    QProcessEnvironment env = headless_environment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    const ProgramRun run = run_under_xvfb(
        path("large.sh"),
        QString(kStartOpenbox)
            .append("sleep 1\n"
                    "\"%1\" --demo --lang en & pid=$!\n"
                    "sleep 3\n"
                    "xdotool windowactivate --sync $(xdotool search --name '^KR-730$' | head -1)\n"
                    "xdotool key F11\n"
                    "sleep 1.5\n"
                    "xdotool windowactivate --sync "
                    "$(xdotool search --name '^KR-730 Large Screen$' | head -1)\n"
                    "xdotool key F11\n"
                    "sleep 1.5\n"
                    "import -window root \"%2\"\n"
                    "kill -TERM $pid; wait $pid; echo $? > \"%3\"\n"
                    "kill $wm\n")
            .arg(glintdeck_binary(), path("large.png"), path("status")),
        env);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    const QImage screen = QImage(path("large.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), QSize(1280, 800)) << run.err.toStdString();
    const QRect picture(160, 49, 960, 702);
    int frame = 0, margin_not_black = 0, broken_blocks = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = screen.pixel(x, y);
            if (!picture.contains(x, y)) {
                margin_not_black += p != qRgb(0, 0, 0);
                continue;
            }
            frame += p == qRgb(0x30, 0x63, 0x9C);
            const int bx = picture.x() + (x - picture.x()) / 3 * 3;
            const int by = picture.y() + (y - picture.y()) / 3 * 3;
            broken_blocks += p != screen.pixel(bx, by);
        }
    EXPECT_EQ(margin_not_black, 0);
    EXPECT_EQ(broken_blocks, 0);
    EXPECT_GT(frame, 9 * 2000);  // the blue frame, nine times the pixels of a snapshot's
    EXPECT_EQ(status_in(path("status")), "0");
}

// Ten starts under a window manager that adds its frame after the window is mapped
// (openbox): the panel opens where the user put it, every time, not a frame's height higher
// at each start.
TEST_F(ProgramTest, WindowOpensWhereItWasAtEveryStartUnderOpenbox) {
    for (const char* tool : {"xvfb-run", "xdotool", "openbox", "xprop"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    QProcessEnvironment env = headless_environment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    const ProgramRun run = run_under_xvfb(
        path("starts.sh"),
        QString(kStartOpenbox)
            .append("for i in $(seq 11); do\n"
                    "  \"%1\" --demo & pid=$!\n"
                    "  w=\n"
                    "  for j in $(seq 300); do\n"
                    "    w=$(xdotool search --onlyvisible --name '^KR-730' | head -1)\n"
                    "    [ -n \"$w\" ] && break; sleep 0.05\n"
                    "  done\n"
                    "  sleep 0.3\n"
                    "  [ $i = 1 ] && { xdotool windowmove --sync $w 100 150; sleep 0.2; }\n"
                    "  xdotool getwindowgeometry $w | sed -n 's/ *Position: \\([0-9,]*\\).*/\\1/p' "
                    ">> \"%2\"\n"
                    "  kill -TERM $pid; wait $pid\n"
                    "done\n"
                    "echo 0 > \"%3\"; kill $wm\n")
            .arg(glintdeck_binary(), path("places"), path("status")),
        env);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    ASSERT_EQ(status_in(path("status")), "0") << run.err.toStdString();
    QFile places(path("places"));
    ASSERT_TRUE(places.open(QIODevice::ReadOnly));
    const QList<QByteArray> at = places.readAll().trimmed().split('\n');
    ASSERT_EQ(at.size(), 11) << run.err.toStdString();
    // The client lies inside the frame that xdotool moved to 100, 150.
    const QList<QByteArray> first = at.front().split(',');
    EXPECT_NEAR(first[0].toInt(), 100, 10);
    EXPECT_NEAR(first[1].toInt(), 150, 40);
    for (int i = 1; i < at.size(); ++i)
        EXPECT_EQ(at[i].toStdString(), at.front().toStdString()) << "start " << i + 1;
}

// The maximise button under openbox: the window fills the screen, and the screen area
// shows the picture twice as large, every instrument pixel a 2 x 2 block, nothing blended.
TEST_F(ProgramTest, MaximisedWindowShowsTheScreenAtAWholeZoom) {
    for (const char* tool : {"xvfb-run", "xdotool", "openbox", "import", "xprop"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    QProcessEnvironment env = headless_environment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    const ProgramRun run = run_under_xvfb(
        path("maximise.sh"),
        QString(kStartOpenbox)
            .append(
                "\"%1\" --demo & pid=$!\n"
                "for j in $(seq 300); do\n"
                "  w=$(xdotool search --onlyvisible --name '^KR-730' | head -1)\n"
                "  [ -n \"$w\" ] && break; sleep 0.05\n"
                "done\n"
                "sleep 0.5\n"
                "eval $(xdotool getwindowgeometry --shell $w)\n"
                "xdotool mousemove $((X + WIDTH - 27)) $((Y - 31)) click 1\n"  // openbox's button
                "sleep 1.5\n"
                "xdotool getwindowgeometry --shell $w > \"%2\"\n"
                "import -window root \"%3\"\n"
                "kill -TERM $pid; wait $pid; echo $? > \"%4\"; kill $wm\n")
            .arg(glintdeck_binary(), path("geometry"), path("max.png"), path("status")),
        env);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(status_in(path("status")), "0") << run.err.toStdString();
    QFile geometry(path("geometry"));
    ASSERT_TRUE(geometry.open(QIODevice::ReadOnly));
    const QByteArray shell = geometry.readAll();
    EXPECT_TRUE(shell.contains("WIDTH=1280")) << shell.toStdString();
    // The picture's place: the bounding box of the frame's blue, which runs round it.
    const QImage screen = QImage(path("max.png")).convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixel(x, y) == qRgb(0x30, 0x63, 0x9C)) box |= QRect(x, y, 1, 1);
    EXPECT_EQ(box.size(), QSize(640, 468));
    int broken_blocks = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const int bx = box.left() + (x - box.left()) / 2 * 2;
            const int by = box.top() + (y - box.top()) / 2 * 2;
            broken_blocks += screen.pixel(x, y) != screen.pixel(bx, by);
        }
    EXPECT_EQ(broken_blocks, 0);
}

// The simulated instrument's menus follow the window's language: --lang en and an English
// desktop show the English soft-key column, --lang zh the Chinese one.
TEST_F(ProgramTest, DemoMenusFollowTheWindowsLanguage) {
    for (const char* tool : {"xvfb-run", "xdotool", "import"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    QProcessEnvironment env = headless_environment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    env.insert("LANG", "zh_CN.UTF-8");
    const ProgramRun run = run_under_xvfb(
        path("lang.sh"),
        QString("shot() {\n"
                "  \"%1\" --demo $2 & pid=$!\n"
                "  for j in $(seq 300); do\n"
                "    w=$(xdotool search --onlyvisible --name '^KR-730' | head -1)\n"
                "    [ -n \"$w\" ] && break; sleep 0.05\n"
                "  done\n"
                "  sleep 1.5; import -window $w \"%2/$1.png\"; kill -TERM $pid; wait $pid\n"
                "}\n"
                "shot en '--lang en'; shot zh '--lang zh'; LANG=en_US.UTF-8 shot desktop_en ''\n"
                "echo 0 > \"%3\"\n")
            .arg(glintdeck_binary(), dir.path(), path("status")),
        env);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    ASSERT_EQ(status_in(path("status")), "0") << run.err.toStdString();
    const PixelRect box = dlu_to_pixels(DluRect{6, 36, 318, 264}, dialog_base_units(dialog_font()));
    const ScreenRect screen = screen_rect_from_group_box(box);
    // The soft-key labels: the right-hand column of the picture, above its status line.
    const QRect menus(screen.left + screen.width() * 87 / 100, screen.top + screen.height() / 10,
                      screen.width() * 12 / 100, screen.height() * 8 / 10);
    const auto column = [&](const char* name) {
        return QImage(path(name)).convertToFormat(QImage::Format_RGB32).copy(menus);
    };
    const QImage en = column("en.png"), zh = column("zh.png"), desktop = column("desktop_en.png");
    ASSERT_FALSE(en.isNull() || zh.isNull() || desktop.isNull()) << run.err.toStdString();
    EXPECT_NE(en, zh);
    EXPECT_EQ(en, desktop);
}

// SIGTERM while the save dialog is open, for real: the program, a real X server, a click
// on "存为文件" and the signal. It must end within a second.
TEST_F(ProgramTest, SigtermWithTheSaveDialogOpenEndsTheProgramWithinASecond) {
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty()) GTEST_SKIP() << "xvfb-run or xdotool missing";
    const PixelRect save =
        dlu_to_pixels(DluRect{192, 12, 42, 18}, dialog_base_units(dialog_font()));
    const QString script = path("dialog.sh");
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(
        QString(
            "\"%1\" --demo & pid=$!\n"
            "windows() { xdotool search --onlyvisible --class glintdeck | wc -l; }\n"
            "for i in $(seq 100); do [ \"$(windows)\" -ge 1 ] && break; sleep 0.1; done\n"
            "sleep 1; before=$(windows)\n"
            "xdotool mousemove --window \"$(xdotool search --onlyvisible --class "
            "glintdeck | head -1)\" %2 %3 click 1\n"
            "for i in $(seq 50); do [ \"$(windows)\" -gt \"$before\" ] && break; sleep 0.1; done\n"
            "echo \"$before $(windows)\" > \"%4\"\n"
            "start=$(date +%s%N); kill -TERM $pid\n"
            "(sleep 3; kill -KILL $pid 2>/dev/null) & watchdog=$!\n"
            "wait $pid; status=$?; kill $watchdog 2>/dev/null\n"
            "echo \"$status $(( ($(date +%s%N) - start) / 1000000 ))\" >> \"%4\"\n")
            .arg(glintdeck_binary())
            .arg(save.x + save.w / 2)
            .arg(save.y + save.h / 2)
            .arg(path("status"))
            .toUtf8());
    s.close();
    const ProgramRun run = run_program(xvfb, {"-a", "-s", "-screen 0 1280x800x24", "sh", script},
                                       headless_environment(), 30000);
    ASSERT_TRUE(run.finished) << "the program did not end: " << run.err.toStdString();
    QFile status(path("status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly)) << run.err.toStdString();
    const QList<QByteArray> lines = status.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QList<QByteArray> windows = lines[0].split(' '), end = lines[1].split(' ');
    EXPECT_GT(windows.value(1).toInt(), windows.value(0).toInt()) << "the save dialog did not open";
    EXPECT_EQ(end.value(0), "0");
    EXPECT_LT(end.value(1).toInt(), 1000) << "ms from SIGTERM to the end of the process";
}

}  // namespace
}  // namespace glintdeck::test
