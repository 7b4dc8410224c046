// The program's waveform data out: --export, --export-frames and --log-measurements on the
// simulated instrument and on its replayed recording, and the files refused up front.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "link/link_protocol.h"
#include "program_runner.h"
#include "tests/support/param_name.h"
#include "usb/capture_format.h"

namespace glintdeck::test {
namespace {

class DataExportProgramTest : public ProgramFolderTest<> {};

QByteArray file_text(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a CSV without the header lines that name the source and the time.
QList<QByteArray> without_source_and_time(const QByteArray& csv) {
    QList<QByteArray> lines = csv.split('\n');
    lines.removeIf(
        [](const QByteArray& l) { return l.startsWith("# source:") || l.startsWith("# time:"); });
    return lines;
}

// The time of a "# time: " header line, with what follows it; invalid when there is none.
QDateTime header_time(const QByteArray& csv, QByteArray& rest) {
    for (const QByteArray& line : csv.split('\n')) {
        if (!line.startsWith("# time: ")) continue;
        const QByteArray value = line.mid(8);
        const qsizetype space = value.indexOf(' ');
        rest = space < 0 ? QByteArray() : value.mid(space);
        return QDateTime::fromString(QString::fromLatin1(space < 0 ? value : value.left(space)),
                                     Qt::ISODateWithMs);
    }
    return {};
}

// Frame number -> rows of the block, from a --export-frames file.
std::map<int, int> rows_per_frame(const QByteArray& csv) {
    std::map<int, int> rows;
    bool names_seen = false;
    for (const QByteArray& line : csv.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (!names_seen) {
            EXPECT_EQ(line, "frame,frame_time_s,time_s,ch1_V,ch2_V,math_V");
            names_seen = true;
            continue;
        }
        ++rows[line.left(line.indexOf(',')).toInt()];
    }
    return rows;
}

// Response frames in a capture that carry samples (blocks 4..7): the new waveforms.
int waveforms_in_capture(const QString& file) {
    const QByteArray all = file_text(file);
    const std::vector<uint8_t> bytes(all.begin(), all.end());
    std::vector<CaptureRecord> records;
    std::string error;
    EXPECT_TRUE(parse_capture(bytes, records, error)) << error;
    int count = 0;
    for (const CaptureRecord& r : records) {
        if (!r.is_read || r.data_size < static_cast<uint32_t>(kFramePiece)) continue;
        const uint8_t* frame = bytes.data() + r.data_offset;
        const bool kind = frame[0] == kKindSynchronising || frame[0] == kKindData;
        const uint16_t marker = static_cast<uint16_t>(frame[4] | frame[5] << 8);
        if (kind && marker == kFrameMarker && frame[1] >= 4 && frame[1] <= 7) ++count;
    }
    return count;
}

TEST_F(DataExportProgramTest, ReplayedCaptureExportsWhatTheLiveRunExported) {
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
    const ProgramRun live = run_glintdeck(
        {"--demo", "--keys", "11", "--wait", "1.5", "--record", path("c.pcap"), "--export",
         path("live.csv"), "--snapshot", path("live.png"), "--export-frames",
         path("live_frames.csv"), "--log-measurements", path("live_log.csv")});
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    // The picture and the waveform of the same moment, each path on its own line.
    EXPECT_EQ(live.out, (path("live.png") + "\n" + path("live.csv") + "\n").toUtf8());
    const ProgramRun replay =
        run_glintdeck({"--replay", path("c.pcap"), "--export", path("replay.csv"),
                       "--export-frames", path("replay_frames.csv")});
    ASSERT_EQ(replay.exit_code, 0) << replay.err.toStdString();

    const QByteArray live_csv = file_text(path("live.csv"));
    ASSERT_TRUE(live_csv.contains("\ntime_s,ch1_V,ch2_V")) << live_csv.left(2000).toStdString();
    EXPECT_TRUE(live_csv.contains("# source: simulated KR-730"));
    EXPECT_TRUE(file_text(path("replay.csv")).contains("# source: capture c.pcap"));
    EXPECT_EQ(without_source_and_time(live_csv),
              without_source_and_time(file_text(path("replay.csv"))));
    // A live frame carries the wall clock of its moment; a replay the time its capture began,
    // which lies between the start of the live run and its last frame.
    QByteArray live_rest, replay_rest;
    const QDateTime live_time = header_time(live_csv, live_rest);
    const QDateTime capture_time = header_time(file_text(path("replay.csv")), replay_rest);
    ASSERT_TRUE(live_time.isValid() && capture_time.isValid())
        << live_csv.left(200).toStdString()
        << file_text(path("replay.csv")).left(200).toStdString();
    EXPECT_EQ(live_rest, "");
    EXPECT_EQ(replay_rest, " (capture start)");
    EXPECT_EQ(capture_time.timeSpec(), Qt::UTC);
    EXPECT_LE(started, capture_time);
    EXPECT_LE(capture_time, live_time);

    // Every new waveform is one block of 248 rows, live and replayed alike.
    const int waveforms = waveforms_in_capture(path("c.pcap"));
    ASSERT_GT(waveforms, 5);
    for (const char* name : {"live_frames.csv", "replay_frames.csv"}) {
        const auto rows = rows_per_frame(file_text(path(name)));
        EXPECT_EQ(static_cast<int>(rows.size()), waveforms) << name;
        int expected_frame = 1;
        for (const auto& [frame, count] : rows) {
            EXPECT_EQ(frame, expected_frame++) << name;
            EXPECT_EQ(count, 248) << name << " frame " << frame;
        }
    }
    // The measurement log: one row per new waveform after its column names.
    const QList<QByteArray> log = file_text(path("live_log.csv")).split('\n');
    int rows = 0;
    for (const QByteArray& line : log) rows += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
    EXPECT_EQ(rows - 1, waveforms);
}

// A capture in which the volts a division of CH1 and the timebase change midway: every frame
// of --export-frames carries the settings it was taken with, and its times follow them.
TEST_F(DataExportProgramTest, ExportedFramesCarryTheSettingsTheyWereTakenWith) {
    // Two steps of the CH1 volts/div knob (5) and of the timebase knob (7).
    const ProgramRun live =
        run_glintdeck({"--demo", "--keys", "177,177,241,241", "--wait", "1", "--record",
                       path("c.pcap"), "--snapshot", path("s.png")});
    ASSERT_EQ(live.exit_code, 0) << live.err.toStdString();
    const ProgramRun replay =
        run_glintdeck({"--replay", path("c.pcap"), "--export-frames", path("f.csv")});
    ASSERT_EQ(replay.exit_code, 0) << replay.err.toStdString();

    // Per frame: the settings in force (header, then each "frame_settings" block) and the
    // step between its first two times.
    struct Seen {
        std::map<QByteArray, QByteArray> settings;
        double time_step = 0;
    };
    std::map<int, Seen> frames;
    std::map<QByteArray, QByteArray> settings;
    std::map<int, double> first_time;
    bool names_seen = false;
    for (const QByteArray& line : file_text(path("f.csv")).split('\n')) {
        if (line.isEmpty()) continue;
        if (line.startsWith("# ")) {
            const qsizetype colon = line.indexOf(": ");
            settings[line.mid(2, colon - 2)] = line.mid(colon + 2);
            continue;
        }
        if (!names_seen) {
            names_seen = true;
            continue;
        }
        const QList<QByteArray> cells = line.split(',');
        const int frame = cells[0].toInt();
        if (!frames.count(frame)) {
            frames[frame].settings = settings;
            first_time[frame] = cells[2].toDouble();
        } else if (frames[frame].time_step == 0) {
            frames[frame].time_step = cells[2].toDouble() - first_time[frame];
        }
    }
    ASSERT_GT(frames.size(), 3u);
    const Seen& first = frames.begin()->second;
    const Seen& last = frames.rbegin()->second;
    EXPECT_NE(first.settings.at("timebase"), last.settings.at("timebase"));
    EXPECT_NE(first.settings.at("ch1_volts_per_div"), last.settings.at("ch1_volts_per_div"));
    EXPECT_TRUE(last.settings.count("frame_settings")) << "no settings block before the change";
    for (const auto& [number, seen] : frames) {
        const double interval = seen.settings.at("sample_interval").split(' ')[0].toDouble();
        EXPECT_NEAR(seen.time_step, interval, interval * 1e-3)
            << "frame " << number << ", " << seen.settings.at("timebase").toStdString();
    }
}

// Under a locale with a decimal comma every number keeps its ".": each data line has as
// many cells as there are column names.
TEST_F(DataExportProgramTest, GermanLocaleKeepsTheDecimalPoint) {
    QProcessEnvironment environment = headless_environment();
    environment.insert("LC_ALL", "de_DE.UTF-8");
    const ProgramRun run = run_program(
        glintdeck_binary(),
        {"--demo", "--wait", "0.8", "--export", path("w.csv"), "--log-measurements", path("m.csv")},
        environment);
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
    for (const char* name : {"w.csv", "m.csv"}) {
        qsizetype names = -1;
        int rows = 0;
        for (const QByteArray& line : file_text(path(name)).split('\n')) {
            if (line.isEmpty() || line.startsWith('#')) continue;
            if (names < 0) {
                names = line.count(',');
                continue;
            }
            ASSERT_EQ(line.count(','), names) << name << ": " << line.toStdString();
            ++rows;
        }
        EXPECT_GT(rows, 0) << name;
    }
    EXPECT_TRUE(file_text(path("w.csv")).contains("# sample_interval: 0.00001 s\n"));
}

struct RefusedCase {
    std::vector<const char*> args;
    const char* said;
};

class RefusedOutputTest : public DataExportProgramTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOutputTest, BadFileIsRefusedBeforeMirroring) {
    QStringList args;
    for (const char* a : GetParam().args) args << QString(a).replace("@", dir.path());
    args << "--record" << path("c.pcap");
    const ProgramRun run = run_glintdeck(args);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(GetParam().said)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("c.pcap"))) << "mirroring started";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedOutputTest,
    ::testing::Values(
        RefusedCase{{"--demo", "--export", "@/w.txt"}, "must end in .csv or .sr"},
        RefusedCase{{"--demo", "--export", "@/no/such/dir/w.csv"}, "No such file or directory"},
        RefusedCase{{"--demo", "--export", "@"}, "--export"},
        RefusedCase{{"--demo", "--export", "@/w.csv", "--export-frames", "@/f.sr"},
                    "must end in .csv"},
        RefusedCase{{"--demo", "--export", "@/w.csv", "--log-measurements", "@/no/dir/m.csv"},
                    "--log-measurements"},
        RefusedCase{{"--demo", "--export", "@/w.csv", "--snapshot", "@/w.csv"}, "same file"},
        RefusedCase{{"--demo", "--wait", "1", "--log-measurements", "@/m.csv"}, "--wait applies"}),
    [](const auto& info) { return test::param_name(info.index, test::joined(info.param.args)); });

}  // namespace
}  // namespace glintdeck::test
