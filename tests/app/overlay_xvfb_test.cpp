// The large screen's cursor dragged with the mouse on a real X server with a window
// manager: :MARKer places the time cursors, xdotool drags t1's line 60 pixels to the right,
// and the cursor moves by whole sample columns, its line by the same 60 pixels.
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <cmath>

#include "program_runner.h"

namespace glintdeck::test {
namespace {

class OverlayXvfbTest : public ProgramFolderTest<> {};

TEST_F(OverlayXvfbTest, DraggingTheFirstTimeCursorMovesItByWholeColumns) {
    for (const char* tool : {"xvfb-run", "import", "convert", "xdotool", "openbox", "xprop"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
    QProcessEnvironment env = headless_environment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    const QString script =
        QString(
            // openbox manages the screen before the program's windows are mapped.
            "openbox & wm=$!\n"
            "for j in $(seq 200); do\n"
            "  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break\n"
            "  sleep 0.05\n"
            "done\n"
            "\"%1\" --demo --lang en --listen 0 2> \"%2/err\" & pid=$!\n"
            "sleep 3\n"
            "port=$(grep -o '127.0.0.1:[0-9]*' \"%2/err\" | head -1 | cut -d: -f2)\n"
            "xdotool windowactivate --sync $(xdotool search --name '^KR-730$' | head -1)\n"
            "xdotool key F11\n"
            "sleep 1.5\n"
            "/usr/bin/python3 \"%3\" \"$port\" \"%2\" > \"%2/result\"\n"
            "kill -TERM $pid; wait $pid; echo $? > \"%2/status\"\n"
            "kill $wm\n")
            .arg(glintdeck_binary(), dir.path(),
                 QString(GLINTDECK_SOURCE_DIR) + "/tests/app/overlay/drag_cursor.py");
    QFile file(path("drag.sh"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    const ProgramRun run =
        run_program(QStandardPaths::findExecutable("xvfb-run"),
                    {"-a", "-s", "-screen 0 1280x800x24", "sh", path("drag.sh")}, env, 90000);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    QFile result(path("result"));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << run.err.toStdString();
    const QList<QByteArray> fields = result.readAll().trimmed().split(' ');
    ASSERT_EQ(fields.size(), 5) << fields.join(' ').toStdString();
    const double before = fields[0].toDouble(), after = fields[1].toDouble();
    const double increment = fields[2].toDouble();
    const int line_before = fields[3].toInt(), line_after = fields[4].toInt();
    // The line followed the mouse, and the cursor moved by the columns under those pixels.
    EXPECT_EQ(line_after - line_before, 60);
    const double columns = (after - before) / increment;
    EXPECT_NEAR(columns, std::round(columns), 1e-6);
    const int scale = static_cast<int>(std::lround(60 / columns));
    EXPECT_GE(scale, 2);
    EXPECT_NEAR(columns * scale, 60, 1e-6);
    // The screenshot after the drag shows the readout strip under the screen.
    const QImage after_shot(path("after.png"));
    ASSERT_FALSE(after_shot.isNull());
    QFile status(path("status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_EQ(status.readAll().trimmed(), "0");
}

}  // namespace
}  // namespace glintdeck::test
