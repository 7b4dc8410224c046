#pragma once
// A stand-in for the link and the engine: the window's stores without the threads, so a
// test sets link_mode and commits layers itself.

#include <QTimer>
#include <string>
#include <vector>

#include "app/wiring/panel_backend.h"

namespace glintdeck::test {

struct FakeBackend final : PanelBackend {
    LayerStore store;
    KeyPosting posting;
    std::atomic<int32_t>* link_mode = nullptr;
    int engine_starts = 0, link_starts = 0, link_stops = 0, engine_stops = 0;
    std::string calls;           // the start and stop calls in order, one letter each: E L l e
    std::vector<uint8_t> taken;  // the codes the stand-in link took, in order
    QTimer link_pace;            // takes one code per tick, as the link's requests do

    // Makes the stand-in take one waiting code every `period_ms`, on the window thread.
    void drain_every(int period_ms) {
        QObject::connect(&link_pace, &QTimer::timeout, [this] { take_one(); });
        link_pace.start(period_ms);
    }
    void take_one() {
        uint8_t code = 0;
        if (posting.take(code)) taken.push_back(code);
    }

    std::string recording_problem_text;  // what recording_problem() answers

    LayerStore& layers() override { return store; }
    std::string recording_problem() const override { return recording_problem_text; }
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
    uint32_t ms_without_answer() const override { return silent_ms.load(); }
    std::atomic<uint32_t> silent_ms{0};
};

}  // namespace glintdeck::test
