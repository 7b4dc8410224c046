#pragma once
// One SCPI command line as the remote server reads it: a pure function from the line's
// bytes to a command with its parameters already checked, so that it can be fuzzed and
// tested without sockets. Headers are case-insensitive and take the short form (the
// upper-case letters of the long form: "SYST" for "SYSTem") or the long form.

#include <cstdint>
#include <string_view>

#include "measure/meas_kind.h"
#include "remote/marker_state.h"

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
    data_stale = -230,
    hardware_missing = -241,
    file_name_error = -257,
    queue_overflow = -350,
};

// The standard text of an error number: "Undefined header", "No error".
std::string_view scpi_error_text(ScpiError error);

enum class WaveformSource : uint8_t { ch1 = 1, ch2 = 2, math = 3 };
enum class ImageFormat : uint8_t { png, bmp };
enum class WaveformFormat : uint8_t { ascii, byte };

struct ScpiCommand {
    ScpiHeader header = ScpiHeader::none;
    bool query = false;
    ScpiError error = ScpiError::none;  // set: nothing else is meaningful
    // Parameters, by header.
    WaveformSource source = WaveformSource::ch1;    // waveform_source, measure
    MeasKind kind = MeasKind::frequency;            // measure
    ImageFormat image = ImageFormat::png;           // display_data
    WaveformFormat format = WaveformFormat::ascii;  // waveform_format
    uint8_t key_code = 0;                           // key
    std::string_view path;                          // export_file: points into the line
    MarkerMode marker_mode = MarkerMode::off;       // marker_mode
    double number = 0;                              // marker_x1 .. marker_y2
    int marker_channel = 1;                         // marker_x1y1_source, marker_x2y2_source
};

// `line` without its "\n" or "\r\n".
ScpiCommand parse_scpi_line(std::string_view line);

// A front-panel key or knob step by the name the documentation gives it ("RUNSTOP", "F1",
// "TIMEDIV:CW"), any case, or by its code 0..255; false for anything else.
bool parse_key_name(std::string_view text, uint8_t& code);

}  // namespace glintdeck
