#pragma once
// The refresh engine driven turn by turn on the test's thread with the instrument data a
// test fills in, for whole-screen tests of the waveform display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "display/refresh_engine.h"
#include "support/fake_clock.h"
#include "support/golden.h"

namespace glintdeck::test {

inline constexpr uint8_t kMenuLayer = 11;

inline uint8_t clamp_value(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 1.0, 255.0)));
}

struct Screen {
    std::unique_ptr<SharedInstrument> shared = std::make_unique<SharedInstrument>();
    std::unique_ptr<LayerStore> store = std::make_unique<LayerStore>();
    test::FakeClock clock;
    std::unique_ptr<RefreshEngine> engine;

    Screen() {
        engine = std::make_unique<RefreshEngine>(*shared, *store, clock);
        engine->start_up();
    }

    // Stores what `edit` changes (state record and sample stores) and raises the flags
    // of a state record followed by new samples, then runs one turn.
    void arrive(const std::function<void(InstrumentData&)>& edit) {
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            edit(shared->data);
        }
        EngineFlags& f = shared->flags;
        f.ch1_view_flag.store(0, std::memory_order_release);
        f.ch2_view_flag.store(0, std::memory_order_release);
        f.fft_view_flag.store(0, std::memory_order_release);
        f.state_arrived.store(1, std::memory_order_release);
        f.full_redraw.store(1, std::memory_order_release);
        f.new_waveform.store(1, std::memory_order_release);
        f.new_data.store(1, std::memory_order_release);
        engine->engine_turn();
    }

    // A state record alone while the picture is stopped: the view flags are 1, so the
    // engine resamples the samples it has through the new view mapping and recomputes the
    // spectrum from the input it has.
    void arrive_settings(const std::function<void(StateRecord&)>& edit) {
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            edit(shared->data.state);
        }
        EngineFlags& f = shared->flags;
        f.ch1_view_flag.store(1, std::memory_order_release);
        f.ch2_view_flag.store(1, std::memory_order_release);
        f.fft_view_flag.store(1, std::memory_order_release);
        f.state_arrived.store(1, std::memory_order_release);
        f.new_data.store(1, std::memory_order_release);
        engine->engine_turn();
    }

    // The committed layers without the menu layer.
    ::testing::AssertionResult matches(const std::string& name) {
        auto copy = std::make_unique<LayerStore>();
        std::memcpy(copy->layers, store->layers, sizeof copy->layers);
        std::memcpy(copy->committed, store->committed, sizeof copy->committed);
        copy->committed[kMenuLayer] = 0;
        return test::matches_golden(*copy, name);
    }
};

}  // namespace glintdeck::test
