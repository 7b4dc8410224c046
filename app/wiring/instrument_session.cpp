#include "app/wiring/instrument_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/wiring/command_line.h"
#include "export/header_fields.h"
#include "sim/simulated_instrument.h"
#include "usb/capture_format.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"
#include "usb/capture_span.h"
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
    s->options_ = options;
    switch (options.source) {
        case PipeSource::demo: {
            auto sim = std::make_unique<SimulatedInstrument>(options.demo_seed, link_clock,
                                                             options.demo_text_set);
            s->sim_ = sim.get();
            s->source_ = std::move(sim);
            break;
        }
        case PipeSource::replay: {
            auto replay = CaptureReplay::open(options.replay_path, link_clock, error);
            if (!replay) return nullptr;
            s->replay_ = replay.get();
            s->capture_start_us_ = capture_start_time_us(options.replay_path);
            s->source_ = std::move(replay);
            break;
        }
        case PipeSource::usb: {
            auto usb = std::make_unique<LibusbPipes>(link_clock, options.usb_id);
            s->usb_ = usb.get();
            s->source_ = std::move(usb);
            break;
        }
    }
    UsbPipes* below_recorder = s->source_.get();
    if (s->sim_ != nullptr && options.demo_faults.count > 0) {
        // Below the recorder, so that a capture holds the faults as the link met them.
        s->scheduled_faults_ =
            std::make_unique<FaultSchedulePipes>(*s->sim_, link_clock, options.demo_faults);
        below_recorder = s->scheduled_faults_.get();
    }
    UsbPipes* below_feeder = below_recorder;
    if (!options.record_path.empty()) {
        s->recorder_ =
            CaptureRecorder::open(options.record_path, *below_recorder, link_clock, error);
        if (!s->recorder_) return nullptr;
        s->record_path_ = options.record_path;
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
    s->feeder_->follow_answers(&s->shared_.state_records, &s->layers_.records_shown);
    s->link_ = std::make_unique<UsbLink>(*s->feeder_, link_clock, s->shared_, s->posting_);
    s->engine_ = std::make_unique<RefreshEngine>(s->shared_, s->layers_, *s->engine_clock_);
    s->engine_->set_frame_tap(&s->exports_.tap());
    if (!s->keep_history(options, error)) return nullptr;
    return s;
}

InstrumentSession::~InstrumentSession() {
    // The link first: it feeds the engine, and both use the pipes and the stores below.
    stop_link();
    stop_display_engine();
}

void InstrumentSession::start_display_engine() {
    exports_.start();
    engine_->start();
}

bool InstrumentSession::keep_history(const SessionOptions& options, std::string& error) {
    HistoryBudget budget;
    if (options.at_seconds) {
        // As the replay plays it: stamps that go backwards add no time.
        const int64_t duration_us = capture_span_us(options.replay_path);
        const double at = *options.at_seconds;
        if (duration_us < 0 || at * 1e6 > static_cast<double>(duration_us)) {
            char line[200];
            std::snprintf(line, sizeof line, "--at %g lies outside the capture %s (0 to %.3f s)",
                          at, options.replay_path.c_str(), std::max<int64_t>(duration_us, 0) / 1e6);
            error = line;
            return false;
        }
        // Every exchange of the capture: no more than one per read record.
        budget = history_budget_for_exchanges(replay_->records_left());
    } else if ((!options.headless || options.history_without_window) &&
               options.history_minutes > 0) {
        budget = history_budget_for_minutes(options.history_minutes);
        if (budget.clamped)
            std::fprintf(stderr,
                         "glintdeck: --history %g: keeping %.1f minutes, as much as %llu MB hold\n",
                         options.history_minutes, history_seconds(budget) / 60.0,
                         static_cast<unsigned long long>(kHistoryMemoryLimit >> 20));
    } else {
        return true;
    }
    history_ = std::make_unique<ScreenHistory>(budget);
    link_->set_exchange_tap(history_.get());
    return true;
}

void InstrumentSession::start_link(std::atomic<int32_t>* link_mode) {
    if (history_) {
        const int64_t now_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
        history_->set_time_origin(
            replay_ != nullptr && capture_start_us_ != 0 ? capture_start_us_ : now_us,
            link_clock_->tick_ms());
        // A snapshot's history catches up once, after the capture.
        if (!headless_ || options_.history_without_window) history_->start(history_clock_);
    }
    feeder_->watch(link_mode);
    link_->start(link_mode);
    {
        MutexLock lock(link_mode_lock_);
        link_mode_ = link_mode;
    }
    // A snapshot lets the virtual time run in steps of its own.
    if (timeline_ && !headless_) timeline_->run_freely();
}

void InstrumentSession::stop_link() {
    {
        MutexLock lock(link_mode_lock_);
        link_mode_ = nullptr;
    }
    // Out of lockstep first, or a thread asleep on virtual time would never see its stop.
    if (timeline_) timeline_->finish();
    if (link_) link_->stop();
    if (history_) history_->stop();
}

int32_t InstrumentSession::current_link_mode() const {
    MutexLock lock(link_mode_lock_);
    return link_mode_ == nullptr ? kOffline : link_mode_->load(std::memory_order_acquire);
}

uint64_t InstrumentSession::queue_key_from_remote(uint8_t code, bool& offline) {
    MutexLock one_producer(remote_key_lock_);
    offline = current_link_mode() == kOffline;
    return offline ? 0 : feeder_->queue_remote_key(code);
}

bool InstrumentSession::remote_key_done(uint64_t ticket) const {
    return feeder_->remote_keys_done() >= ticket || current_link_mode() == kOffline;
}

bool InstrumentSession::remote_state_record(StateRecord& out) {
    if (current_link_mode() != kSynchronised &&
        shared_.sample_blocks.load(std::memory_order_acquire) == 0)
        return false;
    MutexLock lock(shared_.lock);
    out = shared_.data.state;
    return true;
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

uint32_t InstrumentSession::ms_without_answer() const {
    return link_ ? link_->ms_without_answer() : 0;
}

bool InstrumentSession::make_fault(SimFault fault) {
    // The simulator's clock is the link's (steady for --demo, so any thread may read it).
    return sim_ != nullptr && apply_sim_fault(*sim_, fault, link_clock_->tick_ms());
}

std::string InstrumentSession::recording_problem() const {
    return recorder_ && recorder_->failed() ? recorder_->recording_error() : std::string();
}

bool InstrumentSession::finish_recording() {
    stop_link();
    return !recorder_ || recorder_->finish();
}

InstrumentPresence InstrumentSession::presence() const {
    return usb_ != nullptr ? usb_->presence() : InstrumentPresence::open;
}

void InstrumentSession::stop_display_engine() {
    if (timeline_) timeline_->finish();
    if (engine_) engine_->stop();
    exports_.stop();
}

ExportContext InstrumentSession::export_context() const {
    ExportContext context;
    context.program = kVersionText;
    switch (options_.source) {
        case PipeSource::demo:
            context.source = "simulated KR-730 (--demo)";
            break;
        case PipeSource::replay: {
            const size_t slash = options_.replay_path.find_last_of('/');
            context.source =
                "capture " + (slash == std::string::npos ? options_.replay_path
                                                         : options_.replay_path.substr(slash + 1));
            break;
        }
        case PipeSource::usb:
            context.source =
                options_.usb_id ? "USB device " + format_usb_id(*options_.usb_id) : "USB device";
            break;
    }
    if (options_.source == PipeSource::replay) {
        context.time = capture_start_us_ != 0 ? iso8601_utc(capture_start_us_) + " (capture start)"
                                              : "unknown (capture)";
    }  // a live frame's time is the wall clock when the export thread took it
    return context;
}

int64_t capture_start_time_us(const std::string& path) {
    // The pcap file header (24 bytes), then the first record's seconds and microseconds,
    // little-endian.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    uint8_t head[kPcapFileHeaderSize + 8];
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (got != sizeof head) return 0;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(head[at]) | static_cast<uint32_t>(head[at + 1]) << 8 |
               static_cast<uint32_t>(head[at + 2]) << 16 |
               static_cast<uint32_t>(head[at + 3]) << 24;
    };
    return static_cast<int64_t>(u32(kPcapFileHeaderSize)) * 1'000'000 +
           u32(kPcapFileHeaderSize + 4);
}

}  // namespace glintdeck
