#include "display/engine/engine_state.h"

namespace glintdeck {

float time_factor_for(uint8_t timebase, float current) {
    // Indexes 5 and 6 are 40 and 80, not 50 and 100: the instrument's own table.
    static constexpr float kFactors[31] = {
        1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 40.0f, 80.0f, 200.0f, 400.0f, 1e3f, 2e3f,
        5e3f, 1e4f, 2e4f, 5e4f,  1e5f,  2e5f,  5e5f,  1e6f,   2e6f,   5e6f, 1e7f,
        2e7f, 5e7f, 1e8f, 2e8f,  5e8f,  1e9f,  2e9f,  5e9f,   1e10f,
    };
    return timebase <= 30 ? kFactors[timebase] : current;
}

}  // namespace glintdeck
