#pragma once
// The instrument writes its settings as the 96-byte block 9 payload; this is the exact
// inverse of the link's decoder (byte 85, reserved, is sent as 0).

#include <cstdint>

#include "link/state_record.h"

namespace glintdeck::sim {

void encode_state_record(const StateRecord& record, uint8_t* payload);

}  // namespace glintdeck::sim
