#pragma once
// Whether the instrument is on the bus and ours to use, as the last look at the bus found
// it: the window says it in words, and a snapshot that got no answer says why.

#include <cstdint>

namespace glintdeck {

enum class InstrumentPresence : uint8_t {
    not_found,      // no matching device on the bus (or no bus to list)
    not_permitted,  // found, but the user may not open it: the udev rule is missing
    busy,           // found, but another program holds it
    unusable,       // found, but it cannot be opened or offers no bulk pipes
    open,           // found and opened: the link mode tells the rest
};

}  // namespace glintdeck
