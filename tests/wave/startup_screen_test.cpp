#include <gtest/gtest.h>

#include <memory>

#include "display/engine/layer_passes.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/golden.h"

namespace glintdeck {
namespace {

// The frame and the grid alone, drawn as the start-up sequence draws them (display kind
// 3: the default grid label).
TEST(StartupScreen, FrameAndGraticule) {
    auto store = std::make_unique<LayerStore>();
    auto ctx = std::make_unique<TurnContext>(*store);
    draw_frame_layer(*ctx);
    draw_graticule_layer(*ctx);
    EXPECT_TRUE(test::matches_golden(*store, "startup_frame_graticule"));
}

// The whole picture the window shows before any data arrive: every drawer of the start-up
// sequence working from the state record's start values.
TEST(StartupScreen, EngineStartUp) {
    test::EngineFixture f;  // runs RefreshEngine::start_up
    EXPECT_TRUE(test::matches_golden(*f.store, "startup"));
}

}  // namespace
}  // namespace glintdeck
