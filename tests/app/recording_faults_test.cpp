// The real program under faults: a recording that meets a full disk, termination signals
// during a snapshot, a replay from a FIFO that nobody writes, captures without exchanges.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_runner.h"
#include "usb/capture_format.h"

namespace glintdeck::test {
namespace {

// The program under a file-size limit of `kib` KiB, with SIGXFSZ ignored: a write past it
// fails with EFBIG as one onto a full disk fails with ENOSPC, and no root is needed.
QStringList under_file_size_limit(int kib, const QStringList& args) {
    return QStringList{"-c", QString("trap '' XFSZ; ulimit -f %1; exec \"$@\"").arg(kib), "bash",
                       glintdeck_binary()} +
           args;
}

QProcessEnvironment offscreen_environment() {
    QProcessEnvironment env = headless_environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// Whole records (or -1 when the file is damaged), and whether tshark read it without a
// complaint ("cut short in the middle of a packet" for a torn last record).
struct CaptureCheck {
    long records = -1;
    std::string error;
    std::string tshark_said;
};

CaptureCheck check_capture(const QString& path) {
    CaptureCheck check;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return check;
    const QByteArray all = file.readAll();
    const std::vector<uint8_t> bytes(all.begin(), all.end());
    std::vector<CaptureRecord> records;
    if (parse_capture(bytes, records, check.error)) check.records = long(records.size());
    if (!QStandardPaths::findExecutable("tshark").isEmpty()) {
        QProcess tshark;
        tshark.start("tshark", {"-r", path});
        tshark.waitForFinished(30000);
        for (const QByteArray& line : tshark.readAllStandardError().split('\n'))
            if (!line.isEmpty() && !line.contains("Running as user"))
                check.tshark_said += line.toStdString() + "\n";
    }
    return check;
}

class RecordingFaults : public ProgramFolderTest<> {
  protected:
    void expect_valid_and_replayable(const QString& capture, long at_least) {
        const CaptureCheck check = check_capture(capture);
        EXPECT_GE(check.records, at_least) << check.error;
        EXPECT_EQ(check.tshark_said, "");
        const ProgramRun replay =
            run_glintdeck({"--replay", capture, "--snapshot", path("replayed.png")});
        EXPECT_EQ(replay.exit_code, 0) << replay.err.toStdString();
    }
};

TEST_F(RecordingFaults, SnapshotOnAFullDiskSaysSoOnceAndExitsOne) {
    const ProgramRun run = run_program(
        "bash",
        under_file_size_limit(
            24, {"--demo", "--wait", "3", "--record", path("c.pcap"), "--snapshot", path("s.png")}),
        headless_environment());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 1) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("c.pcap: cannot write the capture: File too large"))
        << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("s.png"))) << "the picture itself is fine";
    expect_valid_and_replayable(path("c.pcap"), 20);
}

TEST_F(RecordingFaults, WindowOnAFullDiskSaysSoOnceAndEndsNonZero) {
    QProcess window;
    window.setProcessEnvironment(offscreen_environment());
    window.start("bash", under_file_size_limit(24, {"--demo", "--record", path("c.pcap")}));
    ASSERT_TRUE(window.waitForStarted(10000));
    // About 1.5 KiB an exchange, nine exchanges a second: full within a few seconds.
    QByteArray said;
    for (int i = 0; i < 100 && !said.contains('\n'); ++i) {
        window.waitForReadyRead(100);
        said += window.readAllStandardError();
    }
    EXPECT_TRUE(said.contains("c.pcap: cannot write the capture: File too large"))
        << said.toStdString();
    kill(pid_t(window.processId()), SIGTERM);
    ASSERT_TRUE(window.waitForFinished(10000));
    said += window.readAllStandardError();
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(window.exitCode(), 0);
    // Once (Qt's offscreen platform may add lines of its own).
    EXPECT_EQ(said.count("cannot write the capture"), 1) << said.toStdString();
    expect_valid_and_replayable(path("c.pcap"), 20);
}

struct SignalCase {
    const char* name;
    int signal;
};

class SnapshotSignal : public RecordingFaults, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SnapshotSignal, ClosesTheCaptureAndExitsWith128PlusTheSignal) {
    QProcess snapshot;
    snapshot.setProcessEnvironment(headless_environment());
    snapshot.start(glintdeck_binary(), {"--demo", "--wait", "60", "--record", path("c.pcap"),
                                        "--snapshot", path("s.png")});
    ASSERT_TRUE(snapshot.waitForStarted(10000));
    QTest::qWait(1500);  // records under a second old are still in the recorder's buffer
    kill(pid_t(snapshot.processId()), GetParam().signal);
    ASSERT_TRUE(snapshot.waitForFinished(5000));
    EXPECT_EQ(snapshot.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(snapshot.exitCode(), 128 + GetParam().signal);
    EXPECT_FALSE(QFile::exists(path("s.png"))) << "an interrupted snapshot saves nothing";
    const CaptureCheck check = check_capture(path("c.pcap"));
    // Nine exchanges a second, two records or more each; the last second's flush included.
    EXPECT_GE(check.records, 20) << check.error;
    EXPECT_EQ(check.tshark_said, "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SnapshotSignal,
                         ::testing::Values(SignalCase{"Int", SIGINT}, SignalCase{"Term", SIGTERM},
                                           SignalCase{"Hup", SIGHUP}),
                         [](const auto& info) { return info.param.name; });

class FifoSignal : public RecordingFaults, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(FifoSignal, EndsAWindowWaitingForAFifoWithoutAWriter) {
    const QString fifo = path("capture.fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QProcess window;
    window.setProcessEnvironment(offscreen_environment());
    window.start(glintdeck_binary(), {"--replay", fifo});
    ASSERT_TRUE(window.waitForStarted(10000));
    QTest::qWait(300);
    ASSERT_EQ(window.state(), QProcess::Running) << "waits for a writer";
    kill(pid_t(window.processId()), GetParam().signal);
    EXPECT_TRUE(window.waitForFinished(3000)) << "the signal must end it";
    if (window.state() != QProcess::NotRunning) {
        window.kill();
        window.waitForFinished(3000);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, FifoSignal,
                         ::testing::Values(SignalCase{"Int", SIGINT}, SignalCase{"Term", SIGTERM}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RecordingFaults, ACaptureWithAHeaderAndNoRecordsHoldsNoExchanges) {
    const ProgramRun live = run_glintdeck(
        {"--demo", "--wait", "0", "--record", path("c.pcap"), "--snapshot", path("s.png")});
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    ASSERT_TRUE(QFile::resize(path("c.pcap"), kPcapFileHeaderSize));
    const ProgramRun replay =
        run_glintdeck({"--replay", path("c.pcap"), "--snapshot", path("r.png")});
    EXPECT_EQ(replay.exit_code, 2);
    EXPECT_TRUE(replay.err.contains("c.pcap: holds no exchanges")) << replay.err.toStdString();
    EXPECT_EQ(replay.err.count('\n'), 1);
    EXPECT_FALSE(QFile::exists(path("r.png")));
}

}  // namespace
}  // namespace glintdeck::test
