#pragma once
#include <array>
#include <cstdint>

#include "display/frame_buffer.h"
#include "link/state_record.h"

namespace glintdeck {

// The kinds of soft-key page a menu_id selects.
enum class PageKind : uint8_t {
    ch1 = 0,
    math = 1,
    ch2 = 2,
    display = 3,
    acquire = 4,
    reference = 5,
    slots = 6,
    measure = 7,
    trigger = 8,
};

// Page kind by menu_id - 5, for the menu_ids 5..216 that the menu keys send.
inline constexpr int kPageKindEntries = 212;
inline constexpr int kFirstPageMenuId = 5;
extern const std::array<uint8_t, kPageKindEntries> page_kind_table;

// The page of a menu_id; ids outside the table show the trigger page.
PageKind page_kind_for(uint8_t menu_id);

// Draws the page of `kind`; the reference and save/recall pages get `mark`, the math page
// shows whether the FFT spectrum is shown.
void draw_page(FrameBuffer& fb, const StateRecord& state, PageKind kind, uint8_t mark,
               bool spectrum_shown);

// The menu picture over a cleared frame buffer: the page (marked by menu_mark), the FFT
// spectrum scale while the FFT spectrum is shown, the trigger status block, the top line and
// the position marker. The engine's menu pass (display/engine/menu_pass.h) commits it; the
// marked picture lives in the layer only until the pass commits the unmarked one, so it is
// drawn here to be seen alone.
void draw_menu_picture(FrameBuffer& fb, const StateRecord& state, bool spectrum_shown);

}  // namespace glintdeck
