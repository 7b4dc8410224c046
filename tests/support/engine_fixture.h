#pragma once
// An engine driven turn by turn on the test's thread, with a clock that records its sleeps
// and a stand-in for the link: it edits the shared stores as a test says and raises the
// flags with the dispatcher's own raise_dispatch_flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

#include "display/refresh_engine.h"
#include "link/dispatch_block.h"
#include "tests/support/fake_clock.h"
#include "tests/support/golden.h"

namespace glintdeck::test {

// A sample value in 1..255, rounded.
inline uint8_t clamp_value(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 1.0, 255.0)));
}

// Block numbers of the dispatcher.
inline constexpr uint8_t kSamplePairBlock = 6;
inline constexpr uint8_t kSpectrumInputBlock = 8;
inline constexpr uint8_t kStateRecordBlock = 9;

struct EngineFixture {
    std::unique_ptr<SharedInstrument> shared = std::make_unique<SharedInstrument>();
    std::unique_ptr<LayerStore> store = std::make_unique<LayerStore>();
    FakeClock clock;
    std::unique_ptr<RefreshEngine> engine;

    EngineFixture() {
        engine = std::make_unique<RefreshEngine>(*shared, *store, clock);
        engine->start_up();
        clock.forget_sleeps();
    }

    TurnContext& ctx() { return engine->context(); }
    EngineState& state() { return ctx().engine; }
    void turn() { engine->engine_turn(); }

    // Changes the shared stores by `edit` under the lock, then raises the flags of `blocks`
    // in order, as the dispatcher does after storing them.
    void feed(const std::function<void(InstrumentData&)>& edit,
              std::initializer_list<uint8_t> blocks) {
        {
            MutexLock hold(shared->lock);
            edit(shared->data);
        }
        for (uint8_t block : blocks) raise_dispatch_flags(shared->flags, block);
    }

    // Block 9: a new state record, changed by `edit` from the one in the store.
    void arrive_state(const std::function<void(StateRecord&)>& edit) {
        feed([&](InstrumentData& d) { edit(d.state); }, {kStateRecordBlock});
    }
    // Block 6: both channels' samples.
    void arrive_samples(const uint8_t* ch1, const uint8_t* ch2) {
        feed(
            [&](InstrumentData& d) {
                std::memcpy(d.ch1_samples, ch1, kSampleRecordSize);
                std::memcpy(d.ch2_samples, ch2, kSampleRecordSize);
            },
            {kSamplePairBlock});
    }
    // Block 8.
    void arrive_spectrum_input(uint8_t value) {
        feed([&](InstrumentData& d) { std::memset(d.spectrum_input, value, kSpectrumInputSize); },
             {kSpectrumInputBlock});
    }

    // A state record, samples and spectrum input changed together by `edit` (blocks 9, 6
    // and 8), then one turn.
    void arrive(const std::function<void(InstrumentData&)>& edit) {
        feed(edit, {kStateRecordBlock, kSamplePairBlock, kSpectrumInputBlock});
        turn();
    }
    // A state record alone while the picture is stopped, then one turn: the view flags
    // become 1, so the engine resamples the samples it has through the new view mapping
    // and recomputes the spectrum from the input it has.
    void arrive_settings(const std::function<void(StateRecord&)>& edit) {
        arrive_state(edit);
        turn();
    }

    // The committed layers without the menu layer, against the golden picture `name`.
    ::testing::AssertionResult matches_without_menu(const std::string& name) const {
        auto copy = std::make_unique<LayerStore>();
        std::memcpy(copy->layers, store->layers, sizeof copy->layers);
        std::memcpy(copy->committed, store->committed, sizeof copy->committed);
        copy->committed[kMenuLayer] = 0;
        return matches_golden(*copy, name);
    }

    // Marks a layer with a picture no drawer makes, to see afterwards whether it was
    // committed again.
    void mark_layer(uint8_t layer) {
        std::memset(store->layers[layer], 0x5A, kShownBytes);
        store->committed[layer] = 1;
    }
    bool still_marked(uint8_t layer) const {
        for (int i = 0; i < kShownBytes; ++i) {
            if (store->layers[layer][i] != 0x5A) return false;
        }
        return true;
    }
    bool blank(uint8_t layer) const {
        for (int i = 0; i < kShownBytes; ++i) {
            if (store->layers[layer][i] != 0) return false;
        }
        return store->committed[layer] == 1;
    }
    // A layer's slot as a frame buffer, for picture assertions.
    FrameBuffer layer_picture(uint8_t layer) const {
        FrameBuffer fb;
        std::memcpy(fb.bytes, store->layers[layer], kShownBytes);
        return fb;
    }
};

// A 512-byte sample record whose two rows hold `value` in every column.
inline void fill_record(uint8_t* record, uint8_t value) {
    std::memset(record, value, kSampleRecordSize);
}

}  // namespace glintdeck::test
