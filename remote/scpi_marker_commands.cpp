// The large screen's cursors in the names of the common scope family (:MARKer).
#include "remote/scpi_commands.h"

namespace glintdeck {

namespace {

// Bits 1 and 2 together: the entry takes a command as well as a query.
constexpr uint8_t both = command_form | query_form;

// The deltas are worked out from two cursors, so they can only be queried. Digits count towards
// the short form: "X1Position" is also X1P, and "X1Y1source" is also X1Y1.
constexpr HeaderEntry kMarkerCommands[] = {
    {{"MARKer", "MODE"}, ScpiHeader::marker_mode, both},
    {{"MARKer", "X1Position"}, ScpiHeader::marker_x1, both},
    {{"MARKer", "X2Position"}, ScpiHeader::marker_x2, both},
    {{"MARKer", "Y1Position"}, ScpiHeader::marker_y1, both},
    {{"MARKer", "Y2Position"}, ScpiHeader::marker_y2, both},
    {{"MARKer", "XDELta"}, ScpiHeader::marker_x_delta, query_form},
    {{"MARKer", "YDELta"}, ScpiHeader::marker_y_delta, query_form},
    {{"MARKer", "X1Y1source"}, ScpiHeader::marker_x1y1_source, both},
    {{"MARKer", "X2Y2source"}, ScpiHeader::marker_x2y2_source, both},
};

}  // namespace

std::span<const HeaderEntry> marker_commands() {
    return kMarkerCommands;
}

}  // namespace glintdeck
