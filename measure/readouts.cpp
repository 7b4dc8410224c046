/*
 * Blanks measurement readout slots in both channels' text buffers, and copies one channel's buffer
 * over the readout columns of the frame buffer.
 */
#include "measure/readouts.h"

#include <cstring>

#include "measure/readout_format.h"
#include "measure/readout_slots.h"

namespace glintdeck {

namespace {
constexpr int kSlotClearRows = 11;
constexpr int kFirstShownRow = 19;
constexpr int kLastShownRow = 217;
}  // namespace

void clear_readout_slot(TurnContext& ctx, int slot) {
    // Checked before any arithmetic, since the slot number becomes a write offset: slot 4 starts
    // at row 208 and clears through row 218.
    if (slot < 0 || slot >= kReadoutSlots) return;
    const int first = slot_row(slot) * kColumnBufferWidth;
    const int bytes = kSlotClearRows * kColumnBufferWidth;
    std::memset(ctx.readouts.ch1_readouts + first, 0, bytes);
    std::memset(ctx.readouts.ch2_readouts + first, 0, bytes);
}

void overlay_readouts(TurnContext& ctx, int channel) {
    const uint8_t* buf = channel_readouts(ctx.readouts, channel);
    if (buf == nullptr) return;
    for (int row = kFirstShownRow; row <= kLastShownRow; ++row) {
        std::memcpy(&ctx.fb.byte_at(row, kFirstBufferColumn), buf + row * kColumnBufferWidth,
                    kColumnBufferWidth);
    }
}

}  // namespace glintdeck
