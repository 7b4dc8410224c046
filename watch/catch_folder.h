#pragma once
// One catch on disk: catch-NNNN/ with the screen of the failing frame (screen.png), the
// frame as CSV (frame.csv) and the history around it as a capture that --replay redraws
// (span.pcap). Each file goes through the safe writer into a hidden folder of its own,
// which is renamed to catch-NNNN only when all three are in place: a catch folder is
// whole or absent, and nothing earlier in the catch folder is touched.

#include <cstdint>
#include <string>

#include "export/frame_snapshot.h"
#include "link/outcome.h"

namespace glintdeck {

class ScreenHistory;

inline constexpr const char* kCatchPicture = "screen.png";
inline constexpr const char* kCatchFrame = "frame.csv";
inline constexpr const char* kCatchSpan = "span.pcap";

struct CatchContent {
    const FrameSnapshot* frame = nullptr;  // the failing frame
    ScreenHistory* history = nullptr;      // redraws the screen and holds the span
    uint64_t history_frame = 0;            // the failing frame's exchange in the history
    uint64_t span_first = 0;               // exchanges of span.pcap
    uint64_t span_last = 0;
};

// "catch-0001".
std::string catch_folder_name(unsigned number);

// Writes `folder`/catch-NNNN; a failure's reason is one line saying what failed (the
// partial folder is removed).
Outcome write_catch_folder(const std::string& folder, unsigned number, const CatchContent& content,
                           const ExportContext& context);

}  // namespace glintdeck
