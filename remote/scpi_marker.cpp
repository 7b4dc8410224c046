// The :MARKer commands of a session: the cursors of the large screen, read and set through
// the instrument's markers()/set_markers().
#include <cstdio>

#include "remote/scpi_session.h"

namespace glintdeck {

namespace {

constexpr const char* kModeNames[] = {"OFF", "MAN", "XONL", "YONL"};

void append_number(std::string& out, double value) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.10g", value);
    out.append(text, static_cast<size_t>(n));
}

}  // namespace

void ScpiSession::marker(const ScpiCommand& c, std::string& reply) {
    MarkerState m;
    if (!instrument_.markers(m)) return push_error(ScpiError::settings_conflict, "no cursors");
    if (c.query) {
        switch (c.header) {
            case ScpiHeader::marker_mode:
                reply.append(kModeNames[static_cast<int>(m.mode())]);
                return;
            case ScpiHeader::marker_x1:
                return append_number(reply, m.x[0]);
            case ScpiHeader::marker_x2:
                return append_number(reply, m.x[1]);
            case ScpiHeader::marker_y1:
                return append_number(reply, m.y[0]);
            case ScpiHeader::marker_y2:
                return append_number(reply, m.y[1]);
            case ScpiHeader::marker_x_delta:
                return append_number(reply, m.x[1] - m.x[0]);
            case ScpiHeader::marker_y_delta:
                return append_number(reply, m.y[1] - m.y[0]);
            default:
                reply.append(m.source == 2 ? "CHAN2" : "CHAN1");
                return;
        }
    }
    switch (c.header) {
        case ScpiHeader::marker_mode:
            m.set_mode(c.marker_mode);
            break;
        // Placing a cursor shows its pair, as the family's scopes turn manual markers on.
        case ScpiHeader::marker_x1:
        case ScpiHeader::marker_x2:
            m.x[c.header == ScpiHeader::marker_x1 ? 0 : 1] = c.number;
            m.x_shown = true;
            break;
        case ScpiHeader::marker_y1:
        case ScpiHeader::marker_y2:
            m.y[c.header == ScpiHeader::marker_y1 ? 0 : 1] = c.number;
            m.y_shown = true;
            break;
        default:
            // Both pairs measure one channel here: either source command sets it.
            m.source = c.marker_channel;
            break;
    }
    if (!instrument_.set_markers(m)) push_error(ScpiError::settings_conflict, "no cursors");
}

}  // namespace glintdeck
