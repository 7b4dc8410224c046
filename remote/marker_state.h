#pragma once
// The cursors of the large screen as SCPI sees them, in the names of the common scope
// family (:MARKer): X1 and X2 are the time cursors in seconds, Y1 and Y2 the voltage
// cursors in volts on the source channel. A plain value, so that the server can read and
// set it through RemoteInstrument without knowing the window.

#include <cstdint>

namespace glintdeck {

enum class MarkerMode : uint8_t { off, manual, x_only, y_only };

struct MarkerState {
    double x[2] = {0, 0};  // seconds
    double y[2] = {0, 0};  // volts
    bool x_shown = false;
    bool y_shown = false;
    int source = 1;  // 1 or 2

    MarkerMode mode() const {
        if (x_shown && y_shown) return MarkerMode::manual;
        if (x_shown) return MarkerMode::x_only;
        if (y_shown) return MarkerMode::y_only;
        return MarkerMode::off;
    }
    void set_mode(MarkerMode mode) {
        x_shown = mode == MarkerMode::manual || mode == MarkerMode::x_only;
        y_shown = mode == MarkerMode::manual || mode == MarkerMode::y_only;
    }
};

}  // namespace glintdeck
