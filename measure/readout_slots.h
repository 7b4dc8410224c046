#pragma once
// Where the five readout slots sit in the readout buffers and on the screen.

#include <cstdint>

#include "link/state_record.h"

namespace glintdeck {

inline constexpr int kFirstSlotRow = 48;
inline constexpr int kSlotPitch = 40;
inline constexpr int kSignColumn = 33;   // sign cell of voltage readouts
inline constexpr int kValueColumn = 34;  // first cell of every value
inline constexpr int kLastReadoutColumn = 39;
inline constexpr uint8_t kAllSlots = (1u << kReadoutSlots) - 1;

// First text row of slot i (0..4).
constexpr uint16_t slot_row(int slot) {
    return static_cast<uint16_t>(kFirstSlotRow + kSlotPitch * slot);
}

constexpr bool slot_in_mask(uint8_t mask, int slot) {
    return (mask >> slot & 1u) != 0;
}

}  // namespace glintdeck
