#pragma once
// A copy of everything a refresh engine and the dispatcher in front of it carry from one
// exchange to the next: the shared stores and flags, the engine's own copy, frame buffer,
// state, readouts and measurements, the committed layers, and the link's receive buffer and
// mode. Restoring it into a history player continues exactly where the copy was taken.

#include <cstdint>

#include "display/engine/engine_state.h"
#include "display/frame_buffer.h"
#include "display/palette.h"
#include "link/instrument_data.h"
#include "link/usb_link.h"
#include "measure/measure_state.h"
#include "measure/readout_buffers.h"

namespace glintdeck {

struct EngineKeyframe {
    // The state before exchange `exchange` (after all earlier ones); kNoExchange: unused.
    uint64_t exchange = kNoExchange;
    uint32_t tick_ms = 0;
    int32_t link_mode = 0;
    InstrumentData shared;
    uint8_t flags[7] = {};
    uint8_t rx_buffer[UsbLink::kRxBufferSize] = {};
    FrameBuffer fb;
    InstrumentData data;
    EngineState engine;
    ReadoutBuffers readouts;
    MeasureState measure;
    uint8_t menu_mark_taken = 0;
    uint8_t layers[kLayerCount][kFrameBufferBytes] = {};
    uint8_t committed[kLayerCount] = {};

    static constexpr uint64_t kNoExchange = ~uint64_t{0};
};

}  // namespace glintdeck
