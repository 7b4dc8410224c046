#include "app/wiring/display_probe.h"

#include <cstdlib>

#ifdef GLINTDECK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace glintdeck {

namespace {

const char* named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool x_display_answers() {
#ifdef GLINTDECK_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);  // also frees a connection in the error state
    return answers;
#else
    return true;  // built without xcb: Qt finds out
#endif
}

}  // namespace

DisplayCheck check_display() {
    const char* x_display = named("DISPLAY");
    // A platform chosen by hand (offscreen, vnc, ...) and Wayland are Qt's to judge.
    if (named("QT_QPA_PLATFORM") || named("WAYLAND_DISPLAY")) return {true, {}};
    if (x_display == nullptr)
        return {false,
                "no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                "--snapshot FILE saves the screen without a window"};
    if (!x_display_answers())
        return {false, std::string("cannot open the display ") + x_display +
                           "; --snapshot FILE saves the screen without a window"};
    return {true, {}};
}

}  // namespace glintdeck
