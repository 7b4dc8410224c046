#pragma once
// Everything the drawers of one engine turn work on: the frame buffer, the engine's own copy
// of the instrument data, the engine state and the readout buffers, plus the layer store
// they commit to. One instance lives on the display-engine thread; tests make their own.

#include "display/engine/engine_state.h"
#include "display/frame_buffer.h"
#include "display/layer_store.h"
#include "link/instrument_data.h"
#include "measure/measure_state.h"
#include "measure/readout_buffers.h"

namespace glintdeck {

struct TurnContext {
    explicit TurnContext(LayerStore& store) : layers(store) {}

    LayerStore& layers;
    FrameBuffer fb;
    InstrumentData data;  // the engine's copy, taken under SharedInstrument::lock
    EngineState engine;
    ReadoutBuffers readouts;
    MeasureState measure;  // engine thread only, like the readouts

    void commit(uint8_t layer) { commit_layer(layers, fb, layer); }
    const StateRecord& state() const { return data.state; }
};

}  // namespace glintdeck
