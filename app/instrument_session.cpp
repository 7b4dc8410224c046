#include "app/instrument_session.h"

#include <chrono>
#include <thread>

#include "sim/simulated_instrument.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"
#include "usb/libusb_pipes.h"

namespace glintdeck {

void InstrumentSession::choose_clocks(const SessionOptions& options) {
    const bool replay = options.source == PipeSource::replay;
    const double speed = options.replay_speed.value_or(options.headless ? 0.0 : 1.0);
    if (replay && speed == 0.0) {
        // The link is added first: on a tie its step goes before the engine's turn.
        timeline_ = std::make_unique<VirtualTimeline>();
        link_clock_ = &timeline_->add_participant();
        engine_clock_ = &timeline_->add_participant();
        return;
    }
    if (replay && speed != 1.0)
        real_clock_ = std::make_unique<ScaledClock>(speed);
    else
        real_clock_ = std::make_unique<SteadyClock>();
    link_clock_ = engine_clock_ = real_clock_.get();
}

std::unique_ptr<InstrumentSession> InstrumentSession::open(const SessionOptions& options,
                                                           std::string& error) {
    std::unique_ptr<InstrumentSession> s(new InstrumentSession());
    s->choose_clocks(options);
    s->headless_ = options.headless;
    Clock& link_clock = *s->link_clock_;
    switch (options.source) {
        case PipeSource::demo:
            s->source_ = std::make_unique<SimulatedInstrument>(options.demo_seed, link_clock);
            break;
        case PipeSource::replay: {
            auto replay = CaptureReplay::open(options.replay_path, link_clock, error);
            if (!replay) return nullptr;
            s->replay_ = replay.get();
            s->source_ = std::move(replay);
            break;
        }
        case PipeSource::usb:
            s->source_ = std::make_unique<LibusbPipes>(link_clock, options.usb_id);
            break;
    }
    UsbPipes* below_feeder = s->source_.get();
    if (!options.record_path.empty()) {
        s->recorder_ = CaptureRecorder::open(options.record_path, *s->source_, link_clock, error);
        if (!s->recorder_) return nullptr;
        below_feeder = s->recorder_.get();
    }
    CaptureReplay* replay = s->replay_;
    // In the window a replay as fast as possible goes on at the real pace once the capture
    // is used up, rather than turning the engine as fast as the processor allows.
    VirtualTimeline* real_pace_after = options.headless ? nullptr : s->timeline_.get();
    auto used_up = [replay, real_pace_after] {
        const bool done = replay != nullptr && replay->records_left() == 0;
        if (done && real_pace_after != nullptr) real_pace_after->set_pace(1.0);
        return done;
    };
    s->feeder_ = std::make_unique<KeyFeeder>(*below_feeder, s->posting_, options.keys, used_up);
    s->link_ = std::make_unique<UsbLink>(*s->feeder_, link_clock, s->shared_, s->posting_);
    s->engine_ = std::make_unique<RefreshEngine>(s->shared_, s->layers_, *s->engine_clock_);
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
    // A snapshot lets the virtual time run in steps of its own.
    if (timeline_ && !headless_) timeline_->run_freely();
}

void InstrumentSession::stop_link() {
    // Out of lockstep first, or a thread asleep on virtual time would never see its stop.
    if (timeline_) timeline_->finish();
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

void InstrumentSession::stop_display_engine() {
    if (timeline_) timeline_->finish();
    if (engine_) engine_->stop();
}

}  // namespace glintdeck
