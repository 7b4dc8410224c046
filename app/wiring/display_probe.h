#pragma once
// Whether the window can open on the display the environment names. Qt answers a display
// it cannot reach by aborting the process; asking first lets the program say so in one
// line and exit like any other usage error.

#include <string>

namespace glintdeck {

struct DisplayCheck {
    bool usable = false;
    std::string problem;  // one line when not usable
};

// Looks at DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM. Connects to an X display to see
// that it answers when X is the only display named and no platform is chosen by hand.
DisplayCheck check_display();

}  // namespace glintdeck
