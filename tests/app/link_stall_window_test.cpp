// The window on a real X server with a window manager while the simulated instrument
// stalls on schedule: the caption says how long no answer came, the indicators keep the
// mode, and once plugged in the caption is back to "synchronised".
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include "program_runner.h"

namespace glintdeck::test {
namespace {

class LinkStallWindow : public ProgramFolderTest<> {};

QList<QByteArray> lines_of(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split('\n') : QList<QByteArray>{};
}

TEST_F(LinkStallWindow, CaptionCountsTheSilenceAndClearsOnThePlug) {
    for (const char* tool : {"xvfb-run", "xdotool", "openbox", "import"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    // Stalled from 1 s to 8 s: "no answer" from about 4 s on.
    const QString script =
        QString(
            "openbox & wm=$!\n"
            "\"%1\" --demo --lang en --demo-fault stall@1,plug@8 & pid=$!\n"
            "title() { xdotool getwindowname \"$(xdotool search --name '^KR-730 - ' | "
            "head -1)\" 2>/dev/null; }\n"
            "sleep 0.8; title >> \"%2\"\n"
            "sleep 5.2; title >> \"%2\"; import -window root \"%3\"\n"
            "sleep 1; title >> \"%2\"\n"
            "sleep 4; title >> \"%2\"\n"
            "kill -TERM $pid; wait $pid; echo $? > \"%4\"; kill $wm\n")
            .arg(glintdeck_binary(), path("titles"), path("stalled.png"), path("status"));
    QFile s(path("run.sh"));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(script.toUtf8());
    s.close();
    const ProgramRun run = run_program(QStandardPaths::findExecutable("xvfb-run"),
                                       {"-a", "-s", "-screen 0 1280x800x24", "sh", path("run.sh")},
                                       headless_environment(), 60000);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    const QList<QByteArray> titles = lines_of(path("titles"));
    ASSERT_EQ(titles.size(), 4) << run.err.toStdString();
    EXPECT_EQ(titles[0], "KR-730 - synchronised");
    EXPECT_TRUE(titles[1].startsWith("KR-730 - no answer for ")) << titles[1].toStdString();
    EXPECT_TRUE(titles[1].endsWith(" s")) << titles[1].toStdString();
    EXPECT_NE(titles[1], titles[2]) << "the seconds count up";
    EXPECT_EQ(titles[3], "KR-730 - synchronised");
    EXPECT_FALSE(QImage(path("stalled.png")).isNull());
    QFile status(path("status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_EQ(status.readAll().trimmed(), "0");
}

}  // namespace
}  // namespace glintdeck::test
