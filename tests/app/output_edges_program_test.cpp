// The real program at the edges of its files: a --record FIFO nobody reads, an output
// folder deleted while the logs and the recording run, an existing capture kept until the
// new one is whole, a FIFO where the settings file belongs, and --at on a capture whose
// first stamp lies after its last.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <filesystem>

#include "program_runner.h"
#include "usb/capture_format.h"

namespace glintdeck::test {
namespace {

class OutputEdges : public ProgramFolderTest<> {};

TEST_F(OutputEdges, ARecordFifoNobodyReadsIsRefusedAtOnce) {
    // Opening a FIFO for writing blocks until a reader opens it, so a program that simply opened
    // its output would hang here; the time limit below turns that into a failure.
    ASSERT_EQ(::mkfifo(path("c.pcap").toUtf8().constData(), 0600), 0);
    const ProgramRun run = run_glintdeck(
        {"--demo", "--wait", "0.5", "--record", path("c.pcap"), "--snapshot", path("s.png")},
        20000);
    ASSERT_TRUE(run.finished) << "blocked on the FIFO";
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.err.contains("not a regular file; --record - writes to standard output"))
        << run.err.toStdString();
    // The refusal comes before any output is made, the snapshot included.
    EXPECT_FALSE(QFile::exists(path("s.png")));
}

// For a reader that follows the capture: standard output holds it whole and nothing else.
TEST_F(OutputEdges, RecordDashWritesTheCaptureAloneToStandardOutput) {
    const ProgramRun run = run_glintdeck({"--demo", "--wait", "1.5", "--record", "-", "--snapshot",
                                          path("s.png"), "--export", path("w.csv")});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    // Standard output is parsed exactly as it came, so a single message printed among the records
    // would be taken for capture bytes.
    const std::vector<uint8_t> bytes(run.out.begin(), run.out.end());
    std::vector<CaptureRecord> records;
    std::string error;
    EXPECT_TRUE(parse_capture(bytes, records, error)) << error;
    EXPECT_GT(records.size(), 20u);
    EXPECT_TRUE(QFile::exists(path("s.png")));
    EXPECT_TRUE(QFile::exists(path("w.csv")));
}

TEST_F(OutputEdges, ADeletedOutputFolderIsSaidOnceAndExitsOne) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    // Started by hand and not through run_glintdeck, since the folder has to vanish while the
    // program is still running.
    QProcess run;
    run.setProcessEnvironment(headless_environment());
    run.start(glintdeck_binary(),
              {"--demo", "--wait", "4", "--snapshot", path("s.png"), "--record", path("out/c.pcap"),
               "--log-measurements", path("out/m.csv"), "--export-frames", path("out/f.csv")});
    ASSERT_TRUE(run.waitForStarted(10000));
    QTest::qWait(1500);
    // An open file can be unlinked, and writes to it still succeed, so the program cannot learn of
    // the loss from a failed write.
    std::filesystem::remove_all(path("out").toStdString());
    ASSERT_TRUE(run.waitForFinished(20000));
    const QByteArray said = run.readAllStandardError();
    EXPECT_EQ(run.exitCode(), 1) << said.toStdString();
    // One message for each of the three files in out: the capture, the measurement log and the
    // exported frames; a higher count would mean repeats. The snapshot lies outside that folder.
    EXPECT_EQ(said.count("the file was deleted while it was written"), 3) << said.toStdString();
    EXPECT_TRUE(said.contains("c.pcap")) << said.toStdString();
    EXPECT_TRUE(said.contains("Measurement log failed")) << said.toStdString();
    EXPECT_TRUE(said.contains("Export frames failed")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(path("out")));
}

TEST_F(OutputEdges, AnExistingCaptureIsReplacedOnlyByAWholeOne) {
    QFile old(path("c.pcap"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an old capture");
    old.close();
    QProcess run;
    run.setProcessEnvironment(headless_environment());
    run.start(glintdeck_binary(),
              {"--demo", "--wait", "2.5", "--record", path("c.pcap"), "--snapshot", path("s.png")});
    ASSERT_TRUE(run.waitForStarted(10000));
    QTest::qWait(1500);  // past the first flush
    QFile during(path("c.pcap"));
    ASSERT_TRUE(during.open(QIODevice::ReadOnly));
    EXPECT_EQ(during.readAll(), "an old capture");
    ASSERT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const ProgramRun replay =
        run_glintdeck({"--replay", path("c.pcap"), "--snapshot", path("r.png")});
    EXPECT_EQ(replay.exit_code, 0) << replay.err.toStdString();
    // The three are c.pcap, s.png and r.png; QDir::Hidden also lists names that begin with a dot,
    // so a left-over temporary would count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporary
}

TEST_F(OutputEdges, ASettingsFifoNeitherHangsTheWindowNorIsReplaced) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("config/glintdeck"));
    const QString fifo = path("config/glintdeck/glintdeck.conf");
    // A plain open for reading would block until someone opened the FIFO for writing, and a window
    // stuck there could not answer SIGTERM.
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    QProcessEnvironment env = headless_environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", path("config"));
    QProcess window;
    window.setProcessEnvironment(env);
    window.start(glintdeck_binary(), {"--demo"});
    ASSERT_TRUE(window.waitForStarted(10000));
    QTest::qWait(2000);
    ::kill(pid_t(window.processId()), SIGTERM);
    const bool ended = window.waitForFinished(10000);
    // A hung window is killed before the ASSERT below leaves the test.
    if (!ended) window.kill();
    ASSERT_TRUE(ended) << "SIGTERM was never read";
    const QByteArray said = window.readAllStandardError();
    EXPECT_EQ(said.count("glintdeck.conf: not a regular file; using the default settings"), 1)
        << said.toStdString();
    struct stat st;
    // lstat looks at the name itself; had the settings been saved by renaming a new file over it,
    // a regular file would be here.
    ASSERT_EQ(::lstat(fifo.toUtf8().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(OutputEdges, AtMeasuresACaptureWhoseFirstStampLiesAfterItsLast) {
    ASSERT_EQ(run_glintdeck({"--demo", "--wait", "2", "--record", path("c.pcap"), "--snapshot",
                             path("live.png")})
                  .exit_code,
              0);
    QFile capture(path("c.pcap"));
    // ReadWrite keeps the content; WriteOnly alone would empty the file.
    ASSERT_TRUE(capture.open(QIODevice::ReadWrite));
    // The top bit of the first record's seconds, as a bit flip would set it.
    ASSERT_TRUE(capture.seek(kPcapFileHeaderSize + 3));
    // The seconds are the first four bytes of a record header, low byte first, so offset 3 is the
    // highest byte.
    char top = 0;
    ASSERT_TRUE(capture.getChar(&top));
    // getChar moved the position on by one, so it goes back before the changed byte is written
    // over the old.
    ASSERT_TRUE(capture.seek(kPcapFileHeaderSize + 3));
    ASSERT_TRUE(capture.putChar(char(top | 0x80)));
    capture.close();
    // Both moments lie within the roughly two seconds recorded and must be found although the
    // first stamp is now far from the rest; 30 below lies beyond them.
    for (const char* at : {"0", "1"}) {
        const ProgramRun run =
            run_glintdeck({"--replay", path("c.pcap"), "--at", at, "--snapshot", path("at.png")});
        EXPECT_EQ(run.exit_code, 0) << at << ": " << run.err.toStdString();
    }
    const ProgramRun beyond =
        run_glintdeck({"--replay", path("c.pcap"), "--at", "30", "--snapshot", path("at.png")});
    EXPECT_EQ(beyond.exit_code, 2);
    EXPECT_TRUE(beyond.err.contains("lies outside the capture")) << beyond.err.toStdString();
}

}  // namespace
}  // namespace glintdeck::test
