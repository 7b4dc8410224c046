#pragma once
// The bounds of the web server: how many connections it holds, how much it buffers for
// each, and how long it waits on a connection that does nothing.

#include <cstddef>
#include <cstdint>

namespace glintdeck {

inline constexpr int kMaxWebViewers = 32;   // open WebSockets
inline constexpr int kMaxWebRequests = 16;  // connections still sending a request
// A request head (request line and headers) longer than this is refused with 431.
inline constexpr size_t kMaxRequestHeadBytes = 8192;
// A connection that has not completed a request head for this long is closed, and so is a
// viewer that has sent nothing (the page says something every 15 s).
inline constexpr int kRequestIdleMs = 10000;
inline constexpr int kViewerIdleMs = 60000;
// A viewer is sent a new picture only while less than this waits unsent for it; once the
// backlog drains it gets the newest picture, so a slow viewer skips pictures, not time.
inline constexpr int64_t kViewerBacklogBytes = 64 * 1024;
inline constexpr int kViewerSendBufferBytes = 64 * 1024;
// A viewer whose backlog has not moved for this long has stopped reading and is dropped.
inline constexpr int kViewerStallMs = 10000;

}  // namespace glintdeck
