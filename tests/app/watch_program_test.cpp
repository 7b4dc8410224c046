// The watch options of the real program: a pass/fail test of a replay by its exit status,
// the catch folders it writes, the example of docs/watch.md, the program --on-catch-run
// starts, --headless until a signal, and the options refused before mirroring.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <fstream>

#include "full_tmpfs.h"
#include "program_runner.h"
#include "tests/watch/watch_session.h"

namespace glintdeck {
namespace {

// Runs the glintdeck program as a child process and judges it by its exit status, its error output
// and the files it leaves. demo_capture makes the replays: a simulated session, with or without
// glitches, written from its history to a capture. The statuses checked are 0 when no rule fired,
// 3 when one did, 1 when a catch could not be written and 2 when the options are refused. kRule is
// a threshold that the demo's clean signal stays under and an amplitude glitch crosses.
constexpr const char* kRule = "VPP CH2 > 0.36V";

// A minute of the demo as a capture, with an amplitude glitch on CH2 at each of `at_s`.
void demo_capture(const QString& path, std::initializer_list<uint32_t> at_s) {
    test::WatchSession live(2.0);
    // Second 10 becomes tick 11000 and second 25 tick 26000; both have to lie within the run below
    // to get into the capture.
    for (uint32_t at : at_s)
        live.sim().schedule_glitch(
            {.at_ms = 1000 + at * 1000, .kind = sim::GlitchKind::amplitude, .channel = 2});
    live.run_for(40'000);
    // The history takes frames in behind the running session; it has to catch up before its span
    // is read, or the capture could miss the end.
    live.history().catch_up();
    const FrameSpan kept = live.history().frames();
    // An empty reason means success. ASSERT_EQ needs a void function, and on failure it returns
    // from this helper only, not from the calling test.
    ASSERT_EQ(live.history().write_capture(kept.first, kept.last(), path.toStdString()).reason(),
              "");
}

// A file that is missing or cannot be opened reads the same as an empty one, so a comparison with
// "" accepts either.
std::string text_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Gives the suite its name; dir and path() come from the shared fixture.
class WatchProgram : public test::ProgramFolderTest<> {};

TEST_F(WatchProgram, AReplayPassesWith0AndFailsWith3AndItsCatchesAreWritten) {
    demo_capture(path("clean.pcap"), {});
    demo_capture(path("faulty.pcap"), {10, 25});
    // The catch folder has to exist beforehand: a missing one is refused, as the last test of this
    // suite checks.
    ASSERT_TRUE(QDir(dir.path()).mkdir("catches"));
    const test::ProgramRun clean = test::run_glintdeck(
        {"--replay", path("clean.pcap"), "--watch", kRule, "--catch-dir", path("catches")});
    EXPECT_EQ(clean.exit_code, 0) << clean.err.toStdString();
    // Without a catch not even the line of column names is written.
    EXPECT_EQ(text_of(path("catches/catches.csv")), "");

    // Uses the clean run's catch folder again. That run left no catch there, so numbering still
    // starts at 1.
    const test::ProgramRun faulty = test::run_glintdeck(
        {"--replay", path("faulty.pcap"), "--watch", kRule, "--catch-dir", path("catches")});
    EXPECT_EQ(faulty.exit_code, 3) << faulty.err.toStdString();
    // The glitch at second 25 is the second catch; its value starts with 0.4, above the limit of
    // 0.36.
    EXPECT_NE(faulty.err.indexOf("catch 2: VPP CH2 > 0.36V (0.4"), -1) << faulty.err.toStdString();
    for (const char* folder : {"catches/catch-0001", "catches/catch-0002"})
        for (const char* name : {"screen.png", "frame.csv", "span.pcap"})
            EXPECT_TRUE(QFile::exists(path(QString(folder) + "/" + name))) << folder << "/" << name;
    const std::string log = text_of(path("catches/catches.csv"));
    EXPECT_TRUE(log.starts_with("time,rule,value,folder\n")) << log;
    // Three line ends: the column names and one row for each of the two glitches.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    // A catch's span replays on its own to the fault.
    const test::ProgramRun again =
        test::run_glintdeck({"--replay", path("catches/catch-0001/span.pcap"), "--watch", kRule});
    EXPECT_EQ(again.exit_code, 3) << again.err.toStdString();
    // Without a catch folder the count starts at 1 again.
    EXPECT_NE(again.err.indexOf("catch 1:"), -1);
}

// The pass/fail example of docs/watch.md, as it stands there, on a capture with a fault.
TEST_F(WatchProgram, TheExampleOfTheDocumentationTellsAFault) {
    const std::string doc = text_of(GLINTDECK_SOURCE_DIR "/docs/watch.md");
    const size_t heading = doc.find("A pass/fail test of a recorded session:");
    ASSERT_NE(heading, std::string::npos);
    // Takes the first sh block after the heading. The opening fence with its line end is 6
    // characters, so + 6 lands on the first character of the script.
    const size_t start = doc.find("```sh\n", heading) + 6;
    const std::string script = doc.substr(start, doc.find("```", start) - start);
    // The script opens bench.pcap by that name, so the capture made below must keep it.
    ASSERT_NE(script.find("glintdeck --replay bench.pcap"), std::string::npos) << script;
    demo_capture(path("bench.pcap"), {12});
    ASSERT_TRUE(QDir(dir.path()).mkdir("catches"));
    { std::ofstream(path("example.sh").toStdString()) << script; }
    QProcessEnvironment env = test::headless_environment();
    // The script calls plain "glintdeck"; putting the tested program's folder first makes the
    // shell find that one and not an installed one.
    env.insert("PATH",
               QFileInfo(test::glintdeck_binary()).absolutePath() + ":" + env.value("PATH"));
    QProcess shell;
    shell.setProcessEnvironment(env);
    // The script uses relative names, which must resolve in the test's folder.
    shell.setWorkingDirectory(dir.path());
    shell.start("/bin/sh", {"example.sh"});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith("fault caught:\ntime,rule,value,folder\n")) << out.toStdString();
    EXPECT_NE(out.indexOf(",VPP CH2 > 0.36V,0.4"), -1) << out.toStdString();

    // Replaces the faulty capture under the same name. The folder still holds what the first run
    // left, yet the script has to report no fault. The shell object keeps its environment and
    // working folder for the second start.
    demo_capture(path("bench.pcap"), {});
    shell.start("/bin/sh", {"example.sh"});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), "no fault\n");
}

// A full disk (a real tmpfs) under the catch folder: the catch is said incomplete, the old
// catches.csv stays as it was, nothing half-written is left, and the run ends with 1.
TEST_F(WatchProgram, AFullCatchDiskIsSaidAndEndsWith1) {
    // The one row does two jobs: it makes the next catch number 2, and it shows whether the failed
    // run touched the file.
    const QByteArray old =
        "time,rule,value,folder\n2026-12-01T00:00:00.000Z,VPP CH1 > 1V,1.5,catch-0001\n";
    test::FullTmpfs disk("catches.csv", old);
    // The small disk cannot be set up everywhere; the test is then skipped, not failed.
    if (!disk.ready()) GTEST_SKIP() << disk.why_not.toStdString();
    demo_capture(path("faulty.pcap"), {8});
    const QString folder = QFileInfo(disk.path("catches.csv")).absolutePath();
    const test::ProgramRun run = test::run_glintdeck(
        {"--replay", path("faulty.pcap"), "--watch", kRule, "--catch-dir", folder});
    // A rule fired here too, so the failed write takes precedence: 1, not 3.
    EXPECT_EQ(run.exit_code, 1) << run.err.toStdString();
    // Numbered after the old line's catch-0001.
    EXPECT_NE(run.err.indexOf("catch 2: VPP CH2 > 0.36V"), -1) << run.err.toStdString();
    EXPECT_NE(run.err.indexOf("incomplete"), -1) << run.err.toStdString();
    EXPECT_NE(run.err.indexOf("No space left on device"), -1) << run.err.toStdString();
    EXPECT_EQ(QByteArray::fromStdString(text_of(disk.path("catches.csv"))), old);
    // Only the two files from the setup are left, so no folder of the failed catch remains.
    EXPECT_EQ(disk.names(), QStringList({"catches.csv", "filler"}));
}

TEST_F(WatchProgram, OnCatchRunStartsTheProgramWithTheCatchFolder) {
    demo_capture(path("faulty.pcap"), {8});
    ASSERT_TRUE(QDir(dir.path()).mkdir("catches"));
    const QString program = path("on-catch");
    {
        // The inner scope closes the stream before the program is started: the text must be on
        // disk, and Linux refuses to execute a script that is still open for writing.
        std::ofstream(program.toStdString()) << "#!/bin/sh\necho \"$1 $GLINTDECK_CATCH_DIR\" >> \""
                                             << path("ran").toStdString() << "\"\n";
    }
    ::chmod(program.toLocal8Bit().constData(), 0755);
    const test::ProgramRun run =
        test::run_glintdeck({"--replay", path("faulty.pcap"), "--watch", kRule, "--catch-dir",
                             path("catches"), "--on-catch-run", program});
    EXPECT_EQ(run.exit_code, 3) << run.err.toStdString();
    const std::string folder = path("catches/catch-0001").toStdString();
    // The folder appears twice, once from the argument and once from the environment variable. The
    // script appends, so a single line also shows that it was started once.
    EXPECT_EQ(text_of(path("ran")), folder + " " + folder + "\n");
}

// --on-catch-stop presses RUN/STOP at the first catch: the instrument sends no new
// waveform after it, so the measurement log stops growing.
TEST_F(WatchProgram, OnCatchStopHoldsTheInstrument) {
    // Runs the demo for the same time with or without the stop and counts the log's lines.
    // Subtracting the '#' characters takes off the comment lines, so the column names and the
    // waveform rows remain.
    auto rows = [this](bool stop) {
        QStringList args = {"--demo",
                            "--watch",
                            "FREQ CH1 > 1Hz",
                            "--log-measurements",
                            path("m.csv"),
                            "--snapshot",
                            path("s.png"),
                            "--wait",
                            "3"};
        if (stop) args << "--on-catch-stop";
        const test::ProgramRun run = test::run_glintdeck(args);
        // Stopping the instrument does not change the status: a rule fired in both runs.
        EXPECT_EQ(run.exit_code, 3) << run.err.toStdString();
        const std::string log = text_of(path("m.csv"));
        return std::count(log.begin(), log.end(), '\n') - std::count(log.begin(), log.end(), '#');
    };
    const long running = rows(false), stopped = rows(true);
    EXPECT_GT(running, 10);
    // Fewer than 6 lines leaves the column names and at most four waveforms, those that came
    // before the stop took effect. Both runs write m.csv, so this also needs the second to start
    // the log afresh.
    EXPECT_LT(stopped, 6) << "new waveforms kept coming after RUN/STOP";
}

TEST_F(WatchProgram, HeadlessRunsUntilASignalAndSaysByItsStatusWhetherARuleFired) {
    struct Case {
        const char* rule;
        int status;
    };
    // The demo's CH1 is above 1 Hz, so the first rule stays silent and the second fires; only the
    // status tells the two runs apart.
    for (const Case& c : {Case{"FREQ CH1 < 1Hz", 0}, Case{"FREQ CH1 > 1Hz", 3}}) {
        QProcess program;
        program.setProcessEnvironment(test::headless_environment());
        program.start(test::glintdeck_binary(), {"--demo", "--headless", "--watch", c.rule});
        ASSERT_TRUE(program.waitForStarted());
        // Gives the program time to start and to see waveforms before the signal is sent.
        QTest::qWait(1500);
        ::kill(static_cast<pid_t>(program.processId()), SIGINT);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), c.status)
            << c.rule << ": " << program.readAllStandardError().toStdString();
    }
}

// The window on a real X server with a session bus of its own: a catch reaches the
// notification listener on the bus, and the window's exit status says a rule fired.
TEST_F(WatchProgram, TheWindowNotifiesEachCatchOverTheSessionBus) {
    for (const char* tool : {"xvfb-run", "import", "dbus-run-session"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    // The listener gets a second to join the bus before the window starts. The window then runs
    // for three seconds, is photographed and gets SIGTERM. Its status goes to a file because the
    // script's own status is that of the last kill. The single quotes leave $! and $? to the inner
    // shell.
    const QString script =
        QString(
            "dbus-run-session -- sh -c '\n"
            "/usr/bin/python3 \"%1\" > \"%2\" & listener=$!\n"
            "sleep 1\n"
            "\"%3\" --demo --lang en --watch \"FREQ CH1 > 1Hz\" & pid=$!\n"
            "sleep 3\n"
            "import -window root \"%4\"\n"
            "kill -TERM $pid; wait $pid; echo $? > \"%5\"\n"
            "kill $listener'\n")
            .arg(GLINTDECK_SOURCE_DIR "/tests/app/notification_listener.py", path("notes"),
                 test::glintdeck_binary(), path("window.png"), path("status"));
    QFile file(path("window.sh"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    const test::ProgramRun run =
        test::run_program(QStandardPaths::findExecutable("xvfb-run"),
                          {"-a", "-s", "-screen 0 1280x800x24", "sh", path("window.sh")},
                          test::headless_environment());
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(text_of(path("status")), "3\n") << run.err.toStdString();
    const std::string notes = text_of(path("notes"));
    // The listener's "ready" comes first, and the first notification directly after it is for
    // catch 1.
    EXPECT_TRUE(notes.starts_with("ready\nglintdeck|glintdeck: catch 1|FREQ CH1 > 1Hz (")) << notes;
    // Shows only that a readable picture was taken; its content is not checked.
    EXPECT_FALSE(QImage(path("window.png")).isNull());
}

TEST_F(WatchProgram, BadWatchOptionsAreRefusedBeforeMirroring) {
    struct Case {
        QStringList args;
        const char* says;
    };
    // The rows cover a rule that cannot be parsed, a folder that does not exist, and options that
    // lack or contradict another one, such as --mask without --mask-tolerance. The text is the
    // part of the message that has to name the cause.
    const Case cases[] = {
        {{"--demo", "--headless", "--watch", "FREQ CH1 <> 1"}, "--watch \"FREQ CH1 <> 1\""},
        {{"--demo", "--headless", "--watch", kRule, "--catch-dir", path("missing")},
         "No such file"},
        {{"--demo", "--headless", "--watch", kRule, "--catch-dir", dir.path(), "--history", "0"},
         "--history"},
        {{"--demo", "--headless", "--mask", "frame"}, "--mask-tolerance"},
        {{"--demo", "--headless", "--catch-max", "5"}, "--watch or --mask"},
        {{"--demo", "--headless", "--watch", kRule, "--catch-after", "1h"}, "--catch-after wants"},
        {{"--demo", "--headless", "--on-catch-stop=1", "--watch", kRule}, "takes no value"},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = test::run_glintdeck(c.args, 10000);
        EXPECT_EQ(run.exit_code, 2) << c.args.join(' ').toStdString();
        EXPECT_NE(run.err.indexOf(c.says), -1) << run.err.toStdString();
        // With --headless an accepted command line would run until a signal, so ending by itself
        // this soon shows that the options were refused at the start.
        EXPECT_LT(run.elapsed_ms, 5000);
    }
}

}  // namespace
}  // namespace glintdeck
