/*
 * Computes which window of the recorded samples fills the screen once the settings have moved on
 * from the snapshot. Each axis gets a scale from the ratio of current to saved setting and an
 * offset from the position change. Both passes start from the identity and replace it only with
 * finite results.
 */
#include "display/engine/view_mapping.h"

#include <cmath>

namespace glintdeck {

namespace {

constexpr float kTraceColumns = 250.0f;  // 251 columns, 250 steps
constexpr float kGridTop = 27.0f;
constexpr float kGridHeight = 200.0f;

// Zero divided by zero gives NaN and division by zero gives infinity; both fail the test and yield
// 1, as does a ratio of 0.
float scale_ratio(float now, float saved) {
    const float ratio = now / saved;
    return std::isfinite(ratio) && ratio > 0.0f ? ratio : 1.0f;
}

void map_horizontally(ViewMapping& view, const EngineState& engine) {
    const float k = scale_ratio(engine.time_factor, engine.time_factor_saved);
    // With a saved factor of 5 and a current one of 10, k is 2 and w is 500. At an unchanged
    // position left is -125 and right is 375, so the window grows evenly around column 125.
    const float w = kTraceColumns * k;
    const float per_column =
        std::isfinite(engine.time_factor_saved) && engine.time_factor_saved > 0.0f
            ? engine.time_factor_saved
            : 1.0f;
    const float left = (engine.hpos_saved - engine.hpos) / per_column + (kTraceColumns - w) * 0.5f;
    const float right = left + w;
    if (std::isfinite(left) && std::isfinite(right)) {
        view.x_left = left;
        view.x_right = right;
    }
}

// top and bottom of one channel; left at the identity when they would not be finite.
void map_vertically(float& top, float& bottom, float vdiv_mv, float vdiv_mv_saved,
                    uint8_t position_saved, uint8_t position) {
    const float k = scale_ratio(vdiv_mv, vdiv_mv_saved);
    // With both positions at 127 and k = 2, the top is 127 + 2 * (27 - 127) = -73 and the bottom
    // -73 + 400 = 327, so level 127 stays in the middle.
    const float new_top =
        static_cast<float>(position_saved) + k * (kGridTop - static_cast<float>(position));
    const float new_bottom = new_top + kGridHeight * k;
    if (std::isfinite(new_top) && std::isfinite(new_bottom)) {
        top = new_top;
        bottom = new_bottom;
    }
}

}  // namespace

// The two parts carry separate signs: coarse 3 positive with fine 5 negative gives 60 - 2.5 =
// 57.5.
float horizontal_position(const StateRecord& state) {
    const float coarse = static_cast<float>(state.hpos_coarse) * 20.0f;
    float hpos = state.hpos_positive != 0 ? coarse : -coarse;
    const float fine = static_cast<float>(state.hpos_fine) * 0.5f;
    hpos += state.hpos_fine_positive != 0 ? fine : -fine;
    return hpos;
}

void take_snapshot(EngineState& engine, const StateRecord& state) {
    engine.time_factor_saved = engine.time_factor;
    engine.hpos_saved = engine.hpos;
    engine.fft_timebase_saved = state.fft_timebase;
    engine.ch1_position_saved = state.ch1_position;
    engine.ch2_position_saved = state.ch2_position;
    engine.ch1_vdiv_mv_saved = engine.ch1_vdiv_mv;
    engine.ch2_vdiv_mv_saved = engine.ch2_vdiv_mv;
}

ViewMapping compute_view_mapping(const EngineState& engine, const StateRecord& state) {
    ViewMapping view;  // the identity
    map_horizontally(view, engine);
    map_vertically(view.ch1_top, view.ch1_bottom, engine.ch1_vdiv_mv, engine.ch1_vdiv_mv_saved,
                   engine.ch1_position_saved, state.ch1_position);
    map_vertically(view.ch2_top, view.ch2_bottom, engine.ch2_vdiv_mv, engine.ch2_vdiv_mv_saved,
                   engine.ch2_position_saved, state.ch2_position);
    return view;
}

}  // namespace glintdeck
