#pragma once
// How often the windows that show the mirrored screen look for a new picture.

namespace glintdeck {

inline constexpr int kRefreshTimerMs = 30;  // timer 5101

}  // namespace glintdeck
