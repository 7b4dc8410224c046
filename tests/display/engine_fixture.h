#pragma once
// An engine driven turn by turn on the test's thread, with a clock that records its sleeps
// and a stand-in for the link that stores data and raises the flags as the dispatcher does.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "display/refresh_engine.h"
#include "support/fake_clock.h"

namespace glintdeck::test {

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

    // Block 9: a new state record, changed by `edit` from the one in the store.
    void arrive_state(const std::function<void(StateRecord&)>& edit) {
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            edit(shared->data.state);
        }
        EngineFlags& f = shared->flags;
        f.ch1_view_flag.fetch_or(1, std::memory_order_release);
        f.ch2_view_flag.fetch_or(1, std::memory_order_release);
        f.fft_view_flag.fetch_or(1, std::memory_order_release);
        f.state_arrived.store(1, std::memory_order_release);
        raise_common();
    }
    // Block 6: both channels' samples.
    void arrive_samples(const uint8_t* ch1, const uint8_t* ch2) {
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            std::memcpy(shared->data.ch1_samples, ch1, kSampleRecordSize);
            std::memcpy(shared->data.ch2_samples, ch2, kSampleRecordSize);
        }
        EngineFlags& f = shared->flags;
        f.new_waveform.store(1, std::memory_order_release);
        f.ch1_view_flag.store(0, std::memory_order_release);
        f.ch2_view_flag.store(0, std::memory_order_release);
        raise_common();
    }
    // Block 8.
    void arrive_spectrum_input(uint8_t value) {
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            std::memset(shared->data.spectrum_input, value, kSpectrumInputSize);
        }
        shared->flags.new_waveform.store(1, std::memory_order_release);
        shared->flags.fft_view_flag.store(0, std::memory_order_release);
        raise_common();
    }
    void raise_common() {
        shared->flags.full_redraw.store(1, std::memory_order_release);
        shared->flags.new_data.store(1, std::memory_order_release);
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
