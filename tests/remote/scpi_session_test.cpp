// What each command answers, from a crafted frame: the same numbers as the CSV export and
// the measurement log, the error queue, the keys, the blocks.
#include "remote/scpi_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/csv_export.h"
#include "export/measurement_log.h"
#include "export/waveform_table.h"
#include "tests/export/csv_reading.h"
#include "tests/remote/fake_instrument.h"
#include "tests/support/scratch_folder.h"

namespace glintdeck {
namespace {

using test::FakeInstrument;

// CH1 a square wave of 20-column half periods, with a few columns of "no sample"; CH2 off.
FrameSnapshot square_wave_frame() {
    FrameSnapshot frame;
    // Flags every stored slot of both channels as empty, so the frame carries live samples only.
    for (int j = 0; j < kStoredSlots; ++j) {
        frame.stored_ch1[j][kStoredEmptyFlag] = 1;
        frame.stored_ch2[j][kStoredEmptyFlag] = 1;
    }
    frame.state.ch1_on = 1;
    frame.state.ch2_on = 0;
    // Columns 0 to 19 hold 160, 20 to 39 hold 80, 40 to 59 hold 160 again: a full period is 40
    // columns.
    for (int i = 0; i < kSampleRecordSize; ++i) frame.ch1_samples[i] = (i / 20) % 2 ? 80 : 160;
    // Sample value 0 stands for "no sample". It is placed by exported row, so row 3 of the CSV has
    // an empty CH1 cell and the waveform reply has not-a-number at index 3.
    frame.ch1_samples[column_of_row(3)] = 0;
    return frame;
}

// An empty part between two separators is kept, but one after a final separator is not. A line end
// in the text stays on the last part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Drives the session directly, without a socket or a server, so each line runs inside the call and
// the test can change the instrument between lines.
class Session : public testing::Test {
  protected:
    Session() { instrument.frame = square_wave_frame(); }

    // Ignores what execute() returns, so a line that has to wait looks the same as one without a
    // reply. Tests about waiting call execute() themselves.
    std::string ask(std::string_view line) {
        std::string reply;
        session.execute(line, reply);
        return reply;
    }

    FakeInstrument instrument;
    // Has to come before the session, which is built from it and keeps reading it: a test may
    // change it later and the session follows.
    ScpiSettings settings{"1.0", false};
    ScpiSession session{instrument, settings};
};

TEST_F(Session, IdentifiesAndCompletes) {
    EXPECT_EQ(ask("*IDN?"), "glintdeck,KR-730,0,1.0\n");
    EXPECT_EQ(ask("*OPC?"), "1\n");
    EXPECT_EQ(ask("*CLS"), "");
    EXPECT_EQ(ask(":WAV:POIN?"), "248\n");
}

TEST_F(Session, ErrorQueueHoldsTenInOrderAndClears) {
    EXPECT_EQ(ask(":SYST:ERR?"), "+0,\"No error\"\n");
    ask(":NOSUCH");
    ask(":KEY 999");
    // Errors come out oldest first, and reading one removes it.
    EXPECT_EQ(ask(":SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(ask(":SYST:ERR?"), "-224,\"Illegal parameter value\"\n");
    EXPECT_EQ(ask(":SYST:ERR?"), "+0,\"No error\"\n");
    // More errors than the queue has room for. The count stops at kErrorQueueLength.
    for (int i = 0; i < 15; ++i) ask(":NOSUCH");
    EXPECT_EQ(session.errors_waiting(), kErrorQueueLength);
    // Reads all places but the last. The overflow took the last one, so the newest errors are lost
    // and the oldest are kept.
    for (size_t i = 0; i + 1 < kErrorQueueLength; ++i)
        EXPECT_EQ(ask(":SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(ask(":SYST:ERR?"), "-350,\"Queue overflow\"\n");
    ask(":NOSUCH");
    ask("*CLS");
    EXPECT_EQ(ask(":SYST:ERR?"), "+0,\"No error\"\n");
}

TEST_F(Session, LinkModeNamesTheIndicator) {
    const std::pair<int32_t, const char*> modes[] = {
        {kOffline, "OFFLINE\n"}, {kOnline, "ONLINE\n"}, {kSynchronised, "SYNC\n"}};
    for (const auto& [mode, text] : modes) {
        // Changed under a living session: the mode is read from the instrument at each query.
        instrument.mode = mode;
        EXPECT_EQ(ask(":SYST:LINK?"), text);
    }
}

TEST_F(Session, KeysGoToTheQueueOrQueueAnError) {
    ask(":KEY RUNSTOP");
    ask(":KEY TIMEDIV:CW");
    ask(":KEY 5");
    // Names are turned into key codes, RUNSTOP into 12 and TIMEDIV:CW into 241, while a plain
    // number is the code itself.
    EXPECT_EQ(instrument.keys(), (std::vector<uint8_t>{12, 241, 5}));
    // Three keys are already in, so the next one finds the queue full.
    instrument.key_room = 3;
    ask(":KEY F1");
    EXPECT_EQ(ask(":SYST:ERR?"), "-200,\"Execution error;key queue full\"\n");
    // The queue is still full here, yet the error is the one for a missing instrument.
    instrument.mode = kOffline;
    ask(":KEY F1");
    EXPECT_EQ(ask(":SYST:ERR?"), "-241,\"Hardware missing;instrument offline\"\n");
    // Neither refused key was added.
    EXPECT_EQ(instrument.keys().size(), 3u);
}

// execute() returns false for a line it has not run. The caller has to offer the same line again
// later, so a refused line must leave no reply and no error behind.
TEST_F(Session, CommandsAfterAKeyWaitForItButFurtherKeysDoNot) {
    instrument.keys_done = 0;
    std::string reply;
    EXPECT_TRUE(session.execute(":KEY F1", reply));
    EXPECT_TRUE(session.execute(":KEY F2", reply));
    EXPECT_FALSE(session.execute("*OPC?", reply));
    // Even an unknown header is not judged while a key is pending, or its error would be queued
    // ahead of its turn.
    EXPECT_FALSE(session.execute(":NOSUCH", reply));
    EXPECT_EQ(reply, "");
    EXPECT_EQ(session.errors_waiting(), 0u);
    instrument.keys_done = 1;  // F1 answered, F2 not yet
    // The wait is for the latest key, F2, so the answer to F1 is not enough.
    EXPECT_FALSE(session.execute("*OPC?", reply));
    instrument.keys_done = 2;
    EXPECT_TRUE(session.execute("*OPC?", reply));
    EXPECT_EQ(reply, "1\n");
    // A key that is never answered: the caller stops waiting.
    session.execute(":KEY F3", reply);
    // The false tells the session to run the line without waiting for the key.
    EXPECT_TRUE(session.execute("*IDN?", reply, false));
    // F3 is still unanswered, but having given up once, the session no longer waits for it.
    EXPECT_TRUE(session.execute("*OPC?", reply));
}

TEST_F(Session, ScreenComesAsDefiniteLengthBlock) {
    instrument.png = std::string(1234, 'p');
    // The length counts the image alone: 1234 is written as 00001234, and the closing newline is
    // left out.
    EXPECT_EQ(ask(":DISP:DATA?"), "#800001234" + instrument.png + "\n");
    instrument.bmp = "BM";
    EXPECT_EQ(ask(":DISP:DATA? BMP"), "#800000002BM\n");
    instrument.png.clear();  // the encoder failed
    // With no image there is no reply at all, not an empty block; the reason goes to the error
    // queue.
    EXPECT_EQ(ask(":DISP:DATA? PNG"), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "-200,\"Execution error;image encoder failed\"\n");
}

TEST_F(Session, AsciiWaveformIsTheCsvColumn) {
    const test::CsvText csv =
        test::read_csv(waveform_csv(instrument.frame, instrument.export_context()));
    // A block of the comma-separated volts, as the family sends ASCii data.
    const std::string reply = ask(":WAV:DATA?");
    ASSERT_TRUE(reply.ends_with("\n"));
    ASSERT_EQ(reply.substr(0, 2), "#8");
    // Eleven bytes are not data: two for "#8", eight for the length and one for the newline.
    ASSERT_EQ(std::stoul(reply.substr(2, 8)), reply.size() - 11);
    const auto values = split(reply.substr(10, reply.size() - 11), ',');
    ASSERT_EQ(values.size(), static_cast<size_t>(kExportedColumns));
    for (size_t k = 0; k < values.size(); ++k) {
        const std::string& cell = csv.cell(k, "ch1_V");
        // Compared as text, so the digits and the format must match the CSV too. An empty cell
        // becomes the not-a-number value, since a gap in the list would be hard to parse.
        EXPECT_EQ(values[k], cell.empty() ? std::string(kScpiNotANumber) : cell) << k;
    }
    EXPECT_EQ(values[3], kScpiNotANumber);
}

TEST_F(Session, ByteWaveformAndPreambleGiveTheSameVolts) {
    ask(":WAV:FORM BYTE");
    const std::string preamble = ask(":WAV:PRE?");
    const auto fields = split(preamble, ',');
    // Used below are field 0 for the format, 2 for the number of points, 4 and 5 for the time step
    // and origin, 7 for the volts per step and 9 for the reference level.
    ASSERT_EQ(fields.size(), 10u) << preamble;
    EXPECT_EQ(fields[0], "0");
    EXPECT_EQ(fields[2], "248");
    const double x_increment = std::atof(fields[4].c_str());
    const double x_origin = std::atof(fields[5].c_str());
    const double y_increment = std::atof(fields[7].c_str());
    const double y_reference = std::atof(fields[9].c_str());

    const std::string reply = ask(":WAV:DATA?");
    ASSERT_EQ(reply.substr(0, 10), "#800000248");
    // Ten bytes of header, 248 samples of one byte each and the newline.
    ASSERT_EQ(reply.size(), 10u + 248 + 1);
    const test::CsvText csv =
        test::read_csv(waveform_csv(instrument.frame, instrument.export_context()));
    // Row 3 must stay out of this list: its CSV cell is empty and std::stod would throw on it.
    for (int k : {0, 1, 20, 47, 247}) {
        // char may be signed, and then a sample of 160 would read as -96.
        const auto value = static_cast<uint8_t>(reply[10 + static_cast<size_t>(k)]);
        EXPECT_NEAR((value - y_reference) * y_increment, std::stod(csv.cell(k, "ch1_V")), 1e-9);
        EXPECT_NEAR(x_origin + k * x_increment, std::stod(csv.cell(k, "time_s")), 1e-12);
    }
}

TEST_F(Session, WaveformQueriesRefuseWhatTheFrameLacks) {
    const std::pair<const char*, const char*> cases[] = {
        {":WAV:SOUR CH2", "-221,\"Settings conflict;channel off\"\n"},
        {":WAV:SOUR MATH", "-221,\"Settings conflict;MATH trace off\"\n"},
    };
    // The source is accepted even if it has nothing to show; only the data query is refused. The
    // loop leaves MATH selected, which the checks below build on.
    for (const auto& [source, error] : cases) {
        ask(source);
        EXPECT_EQ(ask(":WAV:DATA?"), "") << source;
        EXPECT_EQ(ask(":SYST:ERR?"), error) << source;
    }
    ask(":WAV:FORM BYTE");
    // The byte format turns MATH down for having no raw samples, although its trace is off as
    // well.
    EXPECT_EQ(ask(":WAV:DATA?"), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "-221,\"Settings conflict;MATH has no raw samples\"\n");
    EXPECT_EQ(ask(":WAV:SOUR?"), "MATH\n");
    instrument.have_frame = false;
    // Back to CH1, which is on, so that the missing frame is the only reason left to refuse.
    ask(":WAV:SOUR CH1");
    EXPECT_EQ(ask(":WAV:DATA?"), "");
    EXPECT_EQ(ask(":SYST:ERR?"), "-230,\"Data stale;no waveform mirrored yet\"\n");
}

TEST_F(Session, MeasurementsAreTheLogsCellsOrNotANumber) {
    instrument.frame.ch1_samples[column_of_row(3)] = 80;  // a whole square wave
    std::string cells;
    append_measurement_cells(cells, instrument.frame);
    // The cells begin with a separator, which is cut off so that log[0] is the first measurement.
    const auto log = test::split_cells(cells.substr(1));
    ASSERT_EQ(log.size(), 22u);
    // An empty cell would not match the reply, which has a number or 9.9E37 in its place. CH1's
    // cells used below are 0 frequency, 1 period, 7 peak to peak and 10 minimum.
    ASSERT_FALSE(log[0].empty());  // the square wave has a frequency
    EXPECT_EQ(ask(":MEAS:FREQ? CH1"), log[0] + "\n");
    EXPECT_EQ(ask(":MEAS:PER? CH1"), log[1] + "\n");
    EXPECT_EQ(ask(":MEASURE:VPP? CHAN1"), log[7] + "\n");
    EXPECT_EQ(ask(":MEAS:VMIN? CH1"), log[10] + "\n");
    EXPECT_EQ(ask(":MEAS:VPP? CH2"), "9.9E37\n");  // CH2 is off
}

TEST_F(Session, ExportNeedsPermissionAndWritesTheCsvExport) {
    test::ScratchFolder folder;
    const std::string path = folder / "remote.csv";
    ask(":EXP remote.csv");
    EXPECT_EQ(ask(":SYST:ERR?"),
              "-203,\"Command protected;start with --listen-allow-files DIR\"\n");
    // The refusal comes before any file is created.
    EXPECT_FALSE(std::filesystem::exists(path));

    settings.allow_files = true;
    // The name in the command is taken relative to this folder.
    settings.files_folder = folder.path();
    ask(":EXPort \"remote.csv\"");
    EXPECT_EQ(ask(":SYST:ERR?"), "+0,\"No error\"\n");
    EXPECT_EQ(test::file_text(path), waveform_csv(instrument.frame, instrument.export_context()));

    ask(":EXP remote.txt");
    // Only the start is compared: the code and the message, not the detail after the semicolon.
    EXPECT_TRUE(ask(":SYST:ERR?").starts_with("-257,\"File name error;"));
}

}  // namespace
}  // namespace glintdeck
