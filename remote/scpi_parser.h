#pragma once
// SCPI command lines as the remote server reads them: pure functions from the line's
// bytes to commands with their parameters already checked, so that they can be fuzzed and
// tested without sockets. Headers are case-insensitive and take the short form (the
// upper-case letters of the long form: "SYST" for "SYSTem") or the long form. A line may
// hold several program units separated by ";" (IEEE 488.2): a unit without a leading ":"
// continues the header path of the unit before it (":TIM:REF CENT;POS 0").

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "measure/meas_kind.h"
#include "remote/marker_state.h"
#include "sim/sim_fault.h"

namespace glintdeck {

enum class ScpiHeader : uint8_t {
    none,  // an empty line
    identify,
    operation_complete,
    clear_status,
    wait,
    reset,
    system_error,
    system_link,
    key,
    display_data,
    waveform_source,
    waveform_format,
    waveform_points,
    waveform_preamble,
    waveform_data,
    measure,
    export_file,
    waveform_points_mode,
    // Settings by value (scpi_setting_commands.cpp); `detail` names the Setting or Action.
    setting,
    action,
    channel_setup,
    channel_label,
    channel_units,
    timebase_setup,
    timebase_reference,
    acquire_mode,
    run_state,
    operation_condition,
    system_setup,
    system_preset,
    system_fault,  // the simulated instrument's faults (--demo)
    // The large screen's cursors (remote/marker_parameters.h), in this order.
    marker_mode,
    marker_x1,
    marker_x2,
    marker_y1,
    marker_y2,
    marker_x_delta,
    marker_y_delta,
    marker_x1y1_source,
    marker_x2y2_source,
};

inline constexpr size_t kMaxMnemonics = 4;

// The SCPI error numbers the server queues (IEEE 488.2 / SCPI-99 codes).
enum class ScpiError : int16_t {
    none = 0,
    command_error = -100,
    syntax_error = -102,
    data_type_error = -104,
    parameter_not_allowed = -108,
    missing_parameter = -109,
    undefined_header = -113,
    execution_error = -200,
    command_protected = -203,
    settings_conflict = -221,
    illegal_parameter_value = -224,
    data_out_of_range = -222,
    data_stale = -230,
    hardware_missing = -241,
    file_name_error = -257,
    queue_overflow = -350,
};

// The standard text of an error number: "Undefined header", "No error".
std::string_view scpi_error_text(ScpiError error);

enum class WaveformSource : uint8_t { ch1 = 1, ch2 = 2, math = 3 };
enum class ImageFormat : uint8_t { png, bmp };
enum class ImagePalette : uint8_t { colour, grey };
enum class WaveformFormat : uint8_t { ascii, byte };

struct ScpiCommand {
    ScpiHeader header = ScpiHeader::none;
    bool query = false;
    ScpiError error = ScpiError::none;  // set: nothing else is meaningful
    // Parameters, by header.
    WaveformSource source = WaveformSource::ch1;  // waveform_source, measure
    MeasKind kind = MeasKind::frequency;          // measure
    ImageFormat image = ImageFormat::png;         // display_data
    ImagePalette palette = ImagePalette::colour;  // display_data
    uint8_t channel = 0;                          // the suffix of CHANnel<n>: 1 or 2
    uint8_t detail = 0;                           // the table entry's (Setting, Action)
    // The parameter text, trimmed, for the headers whose handler reads it (settings,
    // actions, the setup block, the point count): points into the line.
    std::string_view argument;
    WaveformFormat format = WaveformFormat::ascii;  // waveform_format
    uint8_t key_code = 0;                           // key
    std::string_view path;                          // export_file: points into the line
    bool overwrite = false;                         // export_file: ",OVERwrite" given
    SimFault fault = SimFault::plug;                // system_fault
    MarkerMode marker_mode = MarkerMode::off;       // marker_mode
    double number = 0;                              // marker_x1 .. marker_y2
    int marker_channel = 1;                         // marker_x1y1_source, marker_x2y2_source
};

// `line` without its "\n" or "\r\n", holding one program unit (a ";" in it is a syntax
// error).
ScpiCommand parse_scpi_line(std::string_view line);

// The mnemonics a unit leaves for the next one that does not start with ":" (all of its
// header but the last); common commands ("*OPC") leave it as it was. The views point into
// the line.
struct HeaderPath {
    std::array<std::string_view, kMaxMnemonics> words{};
    size_t count = 0;
};

// Takes the next program unit off the front of `rest`: up to the first ";" outside quotes
// and outside a definite-length block, which is dropped. False once `rest` is empty.
bool next_program_unit(std::string_view& rest, std::string_view& unit);

// One program unit of a compound line, read against the path the previous unit left,
// which it updates.
ScpiCommand parse_scpi_unit(std::string_view unit, HeaderPath& path);

// `word` is the mnemonic `pattern` ("NORMal"): its capitals or all of it, in any case.
bool scpi_mnemonic_is(std::string_view word, std::string_view pattern);

// CH1, CHAN1, CHANNEL1 (and 2), MATH, in any case.
bool parse_waveform_source(std::string_view text, WaveformSource& source);

// A front-panel key or knob step by the name the documentation gives it ("RUNSTOP", "F1",
// "TIMEDIV:CW"), any case, or by its code 0..255; false for anything else.
bool parse_key_name(std::string_view text, uint8_t& code);

}  // namespace glintdeck
