// Command lines as a client types them: short and long forms in any case, queries and
// commands, parameters, and the error each bad line queues.
#include "remote/scpi_parser.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tests/support/param_name.h"

namespace glintdeck {
namespace {

// One typed line and what parse_scpi_line must make of it. The table covers a single unit at a
// time; splitting a compound line and carrying the header path from unit to unit are tested
// further down with next_program_unit and parse_scpi_unit, and the values a command carries, such
// as a source or a path, in ScpiParameters.
struct LineCase {
    const char* line;
    ScpiHeader header;
    bool query;
    // Decides how the row is judged: with an error set, the header and query columns are only
    // placeholders.
    ScpiError error;
};

class ParsedLine : public testing::TestWithParam<LineCase> {};

// The error is compared for every row, but the header and the query flag only for lines that must
// parse. A refused row therefore says nothing about what the command's other fields hold, and
// callers should look at the error first.
TEST_P(ParsedLine, GivesHeaderFormAndError) {
    const LineCase& c = GetParam();
    const ScpiCommand command = parse_scpi_line(c.line);
    EXPECT_EQ(command.error, c.error) << c.line;
    if (c.error == ScpiError::none) {
        EXPECT_EQ(command.header, c.header) << c.line;
        EXPECT_EQ(command.query, c.query) << c.line;
    }
}

// Keeps the rows of accepted lines short enough to scan.
constexpr ScpiError ok = ScpiError::none;

// Rows come in near pairs that differ in one thing. A header that exists in only one form is
// undefined in the other, as with *IDN, *CLS? and :MEAS:FREQ CH1, whereas :WAV:SOUR without a
// value is known but lacks its parameter. The channel suffix may be left out, but if given must be
// 1 or 2, so CHAN0, CHAN3 and CHAN12 are undefined headers, not bad values. A file name with a
// space needs quotes. The generator gets the index as well as the line because gtest needs unique,
// non-empty names and some lines are blank.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParsedLine,
    testing::Values(
        LineCase{"*IDN?", ScpiHeader::identify, true, ok},
        LineCase{"*idn?", ScpiHeader::identify, true, ok},
        LineCase{"  *IDN?  ", ScpiHeader::identify, true, ok},
        LineCase{"", ScpiHeader::none, false, ok}, LineCase{" \t", ScpiHeader::none, false, ok},
        LineCase{"*IDN", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{"*CLS", ScpiHeader::clear_status, false, ok},
        LineCase{"*CLS?", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{"*OPC?", ScpiHeader::operation_complete, true, ok},
        LineCase{":SYSTem:ERRor?", ScpiHeader::system_error, true, ok},
        LineCase{"SYST:ERR?", ScpiHeader::system_error, true, ok},
        LineCase{"syst:err:next?", ScpiHeader::system_error, true, ok},
        LineCase{":system:link?", ScpiHeader::system_link, true, ok},
        // Neither the short nor the long form: a prefix between them is no mnemonic.
        LineCase{":SYSTE:ERR?", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{":SYS:ERR?", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{":SYST::ERR?", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{":SYST:ERR?:X", ScpiHeader::none, false, ScpiError::syntax_error},
        LineCase{":SYST:ERR? 1", ScpiHeader::none, false, ScpiError::parameter_not_allowed},
        LineCase{":A:B:C:D?", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{"*IDN?;*OPC?", ScpiHeader::none, false, ScpiError::syntax_error},  // one unit only
        LineCase{"*I\x01N?", ScpiHeader::none, false, ScpiError::syntax_error},
        LineCase{":DISP:DATA?", ScpiHeader::display_data, true, ok},
        LineCase{":DISPLAY:DATA? bmp", ScpiHeader::display_data, true, ok},
        LineCase{":DISP:DATA? JPG", ScpiHeader::none, false, ScpiError::illegal_parameter_value},
        LineCase{":WAV:SOUR CH2", ScpiHeader::waveform_source, false, ok},
        LineCase{":WAV:SOUR?", ScpiHeader::waveform_source, true, ok},
        LineCase{":WAV:SOUR", ScpiHeader::none, false, ScpiError::missing_parameter},
        LineCase{":WAV:SOUR CH3", ScpiHeader::none, false, ScpiError::illegal_parameter_value},
        LineCase{":WAV:FORM BYTE", ScpiHeader::waveform_format, false, ok},
        LineCase{":WAV:PRE?", ScpiHeader::waveform_preamble, true, ok},
        LineCase{":waveform:data?", ScpiHeader::waveform_data, true, ok},
        LineCase{":MEAS:FREQ? CH1", ScpiHeader::measure, true, ok},
        LineCase{":MEAS:FREQ?", ScpiHeader::none, false, ScpiError::missing_parameter},
        LineCase{":MEAS:VPP? MATH", ScpiHeader::none, false, ScpiError::illegal_parameter_value},
        LineCase{":MEAS:FREQ CH1", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{":KEY RUNSTOP", ScpiHeader::key, false, ok},
        LineCase{":KEY", ScpiHeader::none, false, ScpiError::missing_parameter},
        LineCase{":KEY 256", ScpiHeader::none, false, ScpiError::illegal_parameter_value},
        LineCase{":KEY NOSUCH", ScpiHeader::none, false, ScpiError::illegal_parameter_value},
        LineCase{":EXP \"/tmp/a b.csv\"", ScpiHeader::export_file, false, ok},
        LineCase{":EXP a b.csv", ScpiHeader::none, false, ScpiError::file_name_error},
        LineCase{":EXP \"\"", ScpiHeader::none, false, ScpiError::file_name_error},
        LineCase{":EXP \"x.csv", ScpiHeader::none, false, ScpiError::file_name_error},
        LineCase{":CHANnel2:SCALe 0.5", ScpiHeader::setting, false, ok},
        LineCase{":chan1:scal?", ScpiHeader::setting, true, ok},
        LineCase{":CHAN:OFFS?", ScpiHeader::setting, true, ok},
        LineCase{":CHAN3:SCAL?", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{":CHAN0:SCAL?", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{":CHAN12:SCAL?", ScpiHeader::none, false, ScpiError::undefined_header},
        LineCase{":CHAN1:SCAL", ScpiHeader::none, false, ScpiError::missing_parameter},
        LineCase{":CHAN1:SCAL? 1", ScpiHeader::none, false, ScpiError::parameter_not_allowed},
        LineCase{":CHANNEL1?", ScpiHeader::channel_setup, true, ok},
        LineCase{":TIM?", ScpiHeader::timebase_setup, true, ok},
        LineCase{":TRIG:EDGE:SLOP NEG", ScpiHeader::setting, false, ok},
        LineCase{":RUN", ScpiHeader::action, false, ok},
        LineCase{":RUN 1", ScpiHeader::none, false, ScpiError::parameter_not_allowed},
        LineCase{":DIG CHAN1", ScpiHeader::action, false, ok},
        LineCase{":SYST:PRES", ScpiHeader::system_preset, false, ok},
        LineCase{":WAV:POIN 250", ScpiHeader::waveform_points, false, ok},
        LineCase{":WAV:POIN:MODE?", ScpiHeader::waveform_points_mode, true, ok},
        LineCase{":DISP:DATA? png, color", ScpiHeader::display_data, true, ok},
        LineCase{":DISP:DATA? PNG, SEPIA", ScpiHeader::none, false,
                 ScpiError::illegal_parameter_value},
        LineCase{":DISP:DATA? PNG,", ScpiHeader::none, false, ScpiError::illegal_parameter_value}),
    [](const auto& info) { return test::param_name(info.index, info.param.line); });

TEST(ScpiUnits, SplitAtSemicolonsOutsideQuotesAndBlocks) {
    // The block header #15 means that one digit follows and gives the length, 5, so the bytes
    // "ab;de" belong to the block and their semicolon does not split. The semicolon in 'x;y' is
    // protected by its quotes.
    std::string_view rest = ":A 'x;y';B #15ab;de;;C";
    // The units are views, not copies, so they stay valid only as long as the text they were cut
    // from; here that is a string literal.
    std::vector<std::string_view> units;
    std::string_view unit;
    while (next_program_unit(rest, unit)) units.push_back(unit);
    // The empty unit between the two adjacent semicolons is returned, not skipped, so an empty
    // unit must not be taken for the end of the line.
    EXPECT_EQ(units, (std::vector<std::string_view>{":A 'x;y'", "B #15ab;de", "", "C"}));
}

TEST(ScpiUnits, KeepTheHeaderPathOfTheUnitBefore) {
    // One path object is passed to every call, because each unit may read it and change it. The
    // order of the calls below is therefore part of the test.
    HeaderPath path;
    EXPECT_EQ(parse_scpi_unit(":TIM:REF CENT", path).header, ScpiHeader::timebase_reference);
    // With no leading colon this continues from :TIM:REF and is read as :TIM:POS. Many headers map
    // to setting, so the argument is checked as well.
    const ScpiCommand pos = parse_scpi_unit("POS 0", path);
    EXPECT_EQ(pos.header, ScpiHeader::setting);
    EXPECT_EQ(pos.argument, "0");
    // A common command, one starting with an asterisk, leaves the path alone, which the next line
    // depends on.
    EXPECT_EQ(parse_scpi_unit("*OPC?", path).header, ScpiHeader::operation_complete);
    EXPECT_EQ(parse_scpi_unit("SCAL?", path).header, ScpiHeader::setting);  // still :TIM
    // A leading colon starts again from the root and replaces the :TIM path.
    const ScpiCommand ch2 = parse_scpi_unit(":CHAN2:COUP AC", path);
    EXPECT_EQ(ch2.channel, 2);
    // The path keeps the channel suffix too: PROB? names no channel, yet applies to channel 2.
    EXPECT_EQ(parse_scpi_unit("PROB?", path).channel, 2);
    // Under :SYST there is no SCALe.
    EXPECT_EQ(parse_scpi_unit(":SYST:ERR?", path).header, ScpiHeader::system_error);
    // The same text was accepted under :TIM above, so only the path makes it undefined here.
    EXPECT_EQ(parse_scpi_unit("SCAL?", path).error, ScpiError::undefined_header);
}

TEST(ScpiParameters, ReachTheCommand) {
    // With no parameter the picture format falls back to PNG.
    EXPECT_EQ(parse_scpi_line(":DISP:DATA?").image, ImageFormat::png);
    EXPECT_EQ(parse_scpi_line(":DISP:DATA? BMP").image, ImageFormat::bmp);
    EXPECT_EQ(parse_scpi_line(":WAV:SOUR chan2").source, WaveformSource::ch2);
    EXPECT_EQ(parse_scpi_line(":WAV:SOUR math").source, WaveformSource::math);
    EXPECT_EQ(parse_scpi_line(":WAV:FORM byte").format, WaveformFormat::byte);
    EXPECT_EQ(parse_scpi_line(":WAV:FORM ASC").format, WaveformFormat::ascii);
    // The mnemonic says average, but the kind it selects is the mean.
    const ScpiCommand m = parse_scpi_line(":MEASure:VAVerage? CHANnel2");
    EXPECT_EQ(m.kind, MeasKind::mean);
    EXPECT_EQ(m.source, WaveformSource::ch2);
    EXPECT_EQ(parse_scpi_line(":MEAS:NWID? CH1").kind, MeasKind::negative_width);
    // The quotes are removed and the space inside them is kept.
    EXPECT_EQ(parse_scpi_line(":EXP '/tmp/a b.csv'").path, "/tmp/a b.csv");
    EXPECT_EQ(parse_scpi_line(":EXP /tmp/x.sr").path, "/tmp/x.sr");
}

struct KeyCase {
    const char* text;
    // For knobs this is the centre plus or minus one: CH1POS has centre 32 + 16 = 48, giving 49
    // and 47, and TIMEDIV has 224 + 16 = 240, giving 241 and 239.
    int code;  // -1: refused
};

class KeyNames : public testing::TestWithParam<KeyCase> {};

// Names match in any case, and a plain decimal number up to 255 is taken as the code itself. A
// knob needs a direction, so TIMEDIV alone is refused, as is a number with trailing text such as
// 1x.
TEST_P(KeyNames, NameTheCodeTheWindowSends) {
    const KeyCase& c = GetParam();
    // No row expects 200, so a parser that reported success without storing a code would fail the
    // comparison below.
    uint8_t code = 200;
    // Success must agree with the sign of the expected code. A mismatch ends the test here, before
    // a code that was never set is compared.
    ASSERT_EQ(parse_key_name(c.text, code), c.code >= 0) << c.text;
    if (c.code >= 0) {
        EXPECT_EQ(code, c.code) << c.text;
    }
}

// Knob centres are 32 n + 16 (n = 1 CH1 position .. 7 time/div); clockwise is one step up.
INSTANTIATE_TEST_SUITE_P(
    Names, KeyNames,
    testing::Values(KeyCase{"F1", 0}, KeyCase{"f5", 4}, KeyCase{"CH1MENU", 5},
                    KeyCase{"RunStop", 12}, KeyCase{"SETTO50", 14}, KeyCase{"TRIGSOURCE", 24},
                    KeyCase{"PLUS", 18}, KeyCase{"MINUS", 23}, KeyCase{"12", 12},
                    KeyCase{"255", 255}, KeyCase{"CH1POS:CW", 49}, KeyCase{"ch1pos:ccw", 47},
                    KeyCase{"TIMEDIV:CW", 241}, KeyCase{"TIMEDIV:CCW", 239},
                    KeyCase{"LEVEL:CW", 145}, KeyCase{"TIMEDIV", -1}, KeyCase{"TIMEDIV:UP", -1},
                    KeyCase{"F6", -1}, KeyCase{"-1", -1}, KeyCase{"1x", -1}, KeyCase{"", -1}),
    [](const auto& info) { return test::param_name(info.index, info.param.text); });

}  // namespace
}  // namespace glintdeck
