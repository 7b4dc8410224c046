// --snapshot stays the mirror: with the large screen's cursors remembered as shown, the
// snapshot of a moment of a capture is byte for byte the one taken without them, and holds
// no cursor colour.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include "overlay/cursor_drawing.h"
#include "program_runner.h"

namespace glintdeck::test {
namespace {

class OverlaySnapshotTest : public ProgramFolderTest<> {};

QByteArray bytes_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(OverlaySnapshotTest, RememberedCursorsLeaveTheSnapshotAlone) {
    QDir().mkpath(path("cursors/glintdeck"));
    {
        // Scoped so that the destructor writes the file out before the program is started on it.
        QSettings file(path("cursors/glintdeck/glintdeck.conf"), QSettings::IniFormat);
        file.setValue("large_screen/cursors", "-1e-4,2e-4,0.1,-0.1,15,1");
    }
    // The two environments differ only in the settings folder; nothing in this test creates
    // "none", so that run has no remembered cursors to read.
    QProcessEnvironment with = headless_environment(), without = headless_environment();
    with.insert("XDG_CONFIG_HOME", path("cursors"));
    without.insert("XDG_CONFIG_HOME", path("none"));
    const ProgramRun live = run_program(
        glintdeck_binary(),
        {"--demo", "--wait", "1", "--record", path("c.pcap"), "--snapshot", path("live.png")},
        with);
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    // Both replays stop at the same moment of the same capture, so a difference in the bytes
    // points to the settings.
    for (const auto& [env, name] : {std::pair{with, "a.png"}, std::pair{without, "b.png"}}) {
        const ProgramRun run =
            run_program(glintdeck_binary(),
                        {"--replay", path("c.pcap"), "--at", "0.8", "--snapshot", path(name)}, env);
        ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    }
    const QByteArray a = bytes_of(path("a.png"));
    // bytes_of returns an empty array for a file it cannot open, and two of those would compare
    // equal.
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a, bytes_of(path("b.png")));
    // The live picture was taken with the cursors remembered, so a drawn one would be in it.
    const QImage picture = QImage(path("live.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(320, 234));
    int cursor_pixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The mask drops the alpha byte, which a Format_RGB32 pixel reads as 0xff.
            const uint32_t p = picture.pixel(x, y) & 0xFFFFFF;
            cursor_pixels += p == kTimeCursorColour || p == kVoltCursorColour;
        }
    EXPECT_EQ(cursor_pixels, 0);
}

}  // namespace
}  // namespace glintdeck::test
