#pragma once
// The parameters of the :MARKer commands: a mode (OFF, MANual, XONLy, YONLy), a position (a
// number with an optional SI suffix of the family: "1.5E-3", "-200mV", "2US"), or a source
// (CHANnel1, CHAN2, CH1).

#include <string_view>

#include "remote/scpi_parser.h"

namespace glintdeck {

constexpr bool is_marker_header(ScpiHeader header) {
    return header >= ScpiHeader::marker_mode && header <= ScpiHeader::marker_x2y2_source;
}

// Fills the marker fields of `command` from `text`; the error, or none.
ScpiError parse_marker_parameters(ScpiCommand& command, std::string_view text);

}  // namespace glintdeck
