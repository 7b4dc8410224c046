#pragma once
// A stand-in for the link and the engine: the window's stores without the threads, so a
// test sets link_mode and commits layers itself.

#include <string>

#include "app/panel_backend.h"

namespace glintdeck::test {

struct FakeBackend final : PanelBackend {
    LayerStore store;
    KeyPosting posting;
    std::atomic<int32_t>* link_mode = nullptr;
    int engine_starts = 0, link_starts = 0, link_stops = 0, engine_stops = 0;
    std::string calls;  // the start and stop calls in order, one letter each: E L l e

    LayerStore& layers() override { return store; }
    KeyPosting& keys() override { return posting; }
    void start_display_engine() override {
        ++engine_starts;
        calls += 'E';
    }
    void start_link(std::atomic<int32_t>* mode) override {
        link_mode = mode;
        ++link_starts;
        calls += 'L';
    }
    void stop_link() override {
        link_mode = nullptr;
        ++link_stops;
        calls += 'l';
    }
    void stop_display_engine() override {
        ++engine_stops;
        calls += 'e';
    }
    InstrumentPresence presence() const override { return presence_now.load(); }
    std::atomic<InstrumentPresence> presence_now{InstrumentPresence::open};
};

}  // namespace glintdeck::test
