// --replay FILE --at SECONDS --snapshot OUT: the screen of a moment of a capture, redrawn
// by the history, and the refusal of a moment outside the capture.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "program_runner.h"

namespace glintdeck::test {
namespace {

class HistoryProgramTest : public ProgramFolderTest<> {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // CH1 MENU once synchronised, MEASURE a dozen exchanges later (32 is no key and no
        // knob step, which the instrument passes over): three different screens.
        const ProgramRun live =
            run_glintdeck({"--demo", "--keys", "5,32,32,32,32,32,32,32,32,32,32,32,32,16", "--wait",
                           "1.5", "--record", path("c.pcap"), "--snapshot", path("live.png")});
        ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    }
    QImage moment(const QString& at, const QString& name) {
        const ProgramRun run =
            run_glintdeck({"--replay", path("c.pcap"), "--at", at, "--snapshot", path(name)});
        EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, (path(name) + "\n").toUtf8());
        return QImage(path(name)).convertToFormat(QImage::Format_RGB32);
    }
};

// The menu column (x 264..319) of a picture, to tell the pages apart.
QImage menu_column(const QImage& shot) {
    return shot.copy(264, 0, 56, 219);
}

TEST_F(HistoryProgramTest, AMomentOfTheCaptureIsItsScreenThen) {
    const QImage live = QImage(path("live.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(live.size(), QSize(320, 234));
    const QImage start = moment("0", "start.png");
    const QImage early = moment("0.9", "early.png");
    const QImage late = moment("2.6", "late.png");
    ASSERT_EQ(start.size(), QSize(320, 234));
    ASSERT_EQ(late.size(), QSize(320, 234));
    // At 0 s nothing had come yet; by 0.9 s the CH1 page was shown, and by the end the
    // measure page, as live.
    EXPECT_NE(menu_column(start), menu_column(early));
    EXPECT_NE(menu_column(early), menu_column(live));
    EXPECT_EQ(menu_column(late), menu_column(live));
}

TEST_F(HistoryProgramTest, TheEndOfTheCaptureIsTheReplaysLastScreen) {
    const ProgramRun replay =
        run_glintdeck({"--replay", path("c.pcap"), "--snapshot", path("replay.png")});
    ASSERT_EQ(replay.exit_code, 0) << replay.err.toStdString();
    // Every exchange lies before the end of the capture, whose last records are the link's
    // final request and read.
    const ProgramRun probe =
        run_glintdeck({"--replay", path("c.pcap"), "--at", "1000", "--snapshot", path("x.png")});
    ASSERT_EQ(probe.exit_code, 2);
    const std::string said = probe.err.toStdString();
    const size_t to = said.find("(0 to ");
    ASSERT_NE(to, std::string::npos) << said;
    const QString end =
        QString::fromStdString(said.substr(to + 6, said.find(' ', to + 6) - to - 6));
    EXPECT_EQ(moment(end, "end.png"),
              QImage(path("replay.png")).convertToFormat(QImage::Format_RGB32));
}

TEST_F(HistoryProgramTest, AMomentOutsideTheCaptureIsRefusedClearly) {
    const ProgramRun run =
        run_glintdeck({"--replay", path("c.pcap"), "--at", "500", "--snapshot", path("x.png")});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.indexOf("--at 500 lies outside the capture"), -1) << run.err.toStdString();
    EXPECT_NE(run.err.indexOf("c.pcap"), -1);
    EXPECT_EQ(run.err.count('\n'), 1);
    EXPECT_FALSE(QFile::exists(path("x.png")));
}

}  // namespace
}  // namespace glintdeck::test
