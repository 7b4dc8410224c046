#include "app/instrument_session.h"

#include <chrono>
#include <thread>

#include "sim/simulated_instrument.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"
#include "usb/libusb_pipes.h"

namespace glintdeck {

std::unique_ptr<InstrumentSession> InstrumentSession::open(const SessionOptions& options,
                                                           std::string& error) {
    std::unique_ptr<InstrumentSession> s(new InstrumentSession());
    switch (options.source) {
        case PipeSource::demo:
            s->source_ = std::make_unique<SimulatedInstrument>(options.demo_seed, s->clock_);
            break;
        case PipeSource::replay: {
            auto replay = CaptureReplay::open(options.replay_path, s->clock_, error);
            if (!replay) return nullptr;
            s->replay_ = replay.get();
            s->source_ = std::move(replay);
            break;
        }
        case PipeSource::usb: {
            auto usb = std::make_unique<LibusbPipes>(s->clock_, options.usb_id);
            s->usb_ = usb.get();
            s->source_ = std::move(usb);
            break;
        }
    }
    UsbPipes* below_feeder = s->source_.get();
    if (!options.record_path.empty()) {
        s->recorder_ = CaptureRecorder::open(options.record_path, *s->source_, s->clock_, error);
        if (!s->recorder_) return nullptr;
        below_feeder = s->recorder_.get();
    }
    CaptureReplay* replay = s->replay_;
    auto used_up = [replay] { return replay != nullptr && replay->records_left() == 0; };
    s->feeder_ = std::make_unique<KeyFeeder>(*below_feeder, s->posting_, options.keys, used_up);
    s->link_ = std::make_unique<UsbLink>(*s->feeder_, s->clock_, s->shared_, s->posting_);
    s->engine_ = std::make_unique<RefreshEngine>(s->shared_, s->layers_, s->clock_);
    return s;
}

InstrumentSession::~InstrumentSession() {
    // The link first: it feeds the engine, and both use the pipes and the stores below.
    stop_link();
    stop_display_engine();
}

void InstrumentSession::start_display_engine() {
    engine_->start();
}

void InstrumentSession::start_link(std::atomic<int32_t>* link_mode) {
    feeder_->watch(link_mode);
    link_->start(link_mode);
}

void InstrumentSession::stop_link() {
    if (link_) link_->stop();
}

bool InstrumentSession::stop_link_between_exchanges(int limit_ms) {
    feeder_->hold_next_request();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!feeder_->holding() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool at_rest = feeder_->holding();
    // Clear the run flag first, then let the held request fail: the link ends after it.
    // (Were the release to come first, the later calls fail all the same.)
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        feeder_->release();
    });
    link_->stop();
    releaser.join();
    return at_rest;
}

InstrumentPresence InstrumentSession::presence() const {
    return usb_ != nullptr ? usb_->presence() : InstrumentPresence::open;
}

void InstrumentSession::stop_display_engine() {
    if (engine_) engine_->stop();
}

}  // namespace glintdeck
