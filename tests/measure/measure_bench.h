#pragma once
// What the measurements work on, without the engine around them: the instrument data, the
// measurement state and the readout buffers.

#include "link/instrument_data.h"
#include "measure/measure_state.h"
#include "measure/measurements.h"
#include "measure/readout_buffers.h"

namespace glintdeck::test {

struct MeasureBench {
    InstrumentData data;
    MeasureState measure;
    ReadoutBuffers readouts;

    void reset() { reset_measurements(measure, data.state); }
    void run(int channel) {
        const uint8_t* samples = channel == 1 ? data.ch1_samples : data.ch2_samples;
        run_channel_measurements(measure, readouts, data.state, channel, samples);
    }
};

}  // namespace glintdeck::test
