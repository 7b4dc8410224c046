#pragma once
// The history around a catch as a capture that --replay redraws on its own. A span cut from
// the middle of a session lacks the settings the instrument sent before it (it sends its
// state record only when something changes), so its frames would replay on the power-on
// settings: the wrong timebase and scales. This capture therefore opens with the state
// record in force at the span's first frame, as the instrument's answer to the greeting,
// and then holds the span's exchanges as the link received them.

#include <cstdint>
#include <string>

#include "link/outcome.h"

namespace glintdeck {

class ScreenHistory;

// Exchanges [first, last] of `history`; a failure's reason is one line naming the file.
// Redraws aside from the history window (ScreenHistory::redraw_aside).
Outcome write_span_capture(ScreenHistory& history, uint64_t first, uint64_t last,
                           const std::string& path);

}  // namespace glintdeck
