/*
 * Builds the chain of pipes for one run and controls its threads. The link calls the feeder, the
 * feeder calls the recorder if there is one, and the last in the chain is the source. The link and
 * the display engine share the instrument data, and the engine works on the layer store and hands
 * frames to the export hub's tap. Other threads reach the link through the link mode pointer,
 * under its lock, and through key tickets.
 */
#include "app/instrument_session.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/command_line.h"
#include "export/header_fields.h"
#include "sim/simulated_instrument.h"
#include "usb/capture_format.h"
#include "usb/capture_recorder.h"
#include "usb/capture_replay.h"
#include "usb/libusb_pipes.h"

namespace glintdeck {

std::unique_ptr<InstrumentSession> InstrumentSession::open(const SessionOptions& options,
                                                           std::string& error) {
    std::unique_ptr<InstrumentSession> s(new InstrumentSession());
    s->options_ = options;
    switch (options.source) {
        case PipeSource::demo:
            s->source_ = std::make_unique<SimulatedInstrument>(options.demo_seed, s->clock_);
            break;
        case PipeSource::replay: {
            auto replay = CaptureReplay::open(options.replay_path, s->clock_, error);
            if (!replay) return nullptr;
            // The plain pointer is taken before ownership moves to source_, and stays valid as
            // long as the session keeps source_.
            s->replay_ = replay.get();
            s->capture_start_us_ = capture_start_time_us(options.replay_path);
            s->source_ = std::move(replay);
            break;
        }
        case PipeSource::usb:
            s->source_ = std::make_unique<LibusbPipes>(s->clock_, options.usb_id);
            break;
    }
    // Points at whichever pipe the feeder shall call: the source, or the recorder wrapped around
    // it. Both are owned by the session, so the references handed on outlive this function.
    UsbPipes* below_feeder = s->source_.get();
    if (!options.record_path.empty()) {
        s->recorder_ = CaptureRecorder::open(options.record_path, *s->source_, s->clock_, error);
        if (!s->recorder_) return nullptr;
        below_feeder = s->recorder_.get();
    }
    CaptureReplay* replay = s->replay_;
    // Captures the pointer by value. It is null for USB and the demo, so for these the test is
    // false and a failed transfer never counts as the end of a capture.
    auto used_up = [replay] { return replay != nullptr && replay->records_left() == 0; };
    s->feeder_ = std::make_unique<KeyFeeder>(*below_feeder, s->posting_, options.keys, used_up);
    s->link_ = std::make_unique<UsbLink>(*s->feeder_, s->clock_, s->shared_, s->posting_);
    s->engine_ = std::make_unique<RefreshEngine>(s->shared_, s->layers_, s->clock_);
    s->engine_->set_frame_tap(&s->exports_.tap());
    return s;
}

// Also runs when open() gives up half way, with link_ and engine_ still null; the stop methods
// test for that.
InstrumentSession::~InstrumentSession() {
    // The link first: it feeds the engine, and both use the pipes and the stores below.
    stop_link();
    stop_display_engine();
}

void InstrumentSession::start_display_engine() {
    exports_.start();
    engine_->start();
}

// The feeder gets the pointer before the link thread starts, since it keeps it in a plain member
// that thread reads without a lock.
void InstrumentSession::start_link(std::atomic<int32_t>* link_mode) {
    feeder_->watch(link_mode);
    link_->start(link_mode);
    std::lock_guard lock(link_mode_lock_);
    link_mode_ = link_mode;
}

// Withdraws the pointer before stopping the link, so other threads read offline from here on and
// the window may destroy its link mode once this returns.
void InstrumentSession::stop_link() {
    {
        std::lock_guard lock(link_mode_lock_);
        link_mode_ = nullptr;
    }
    if (link_) link_->stop();
}

int32_t InstrumentSession::current_link_mode() const {
    std::lock_guard lock(link_mode_lock_);
    // The value is loaded while the lock is still held; otherwise the owner could go away between
    // the null test and the load.
    return link_mode_ == nullptr ? kOffline : link_mode_->load(std::memory_order_acquire);
}

uint64_t InstrumentSession::queue_key_from_remote(uint8_t code, bool& offline) {
    offline = current_link_mode() == kOffline;
    return offline ? 0 : feeder_->queue_remote_key(code);
}

bool InstrumentSession::remote_key_done(uint64_t ticket) const {
    // A ticket is done once the feeder's number has reached it: with 5 done, ticket 3 is done as
    // well. The offline test ends the wait for a key that was queued just before the link stopped.
    return feeder_->remote_keys_done() >= ticket || current_link_mode() == kOffline;
}

// The feeder parks the link thread in its next pipe_write and reports that through holding(),
// which is polled here every millisecond. If the limit passes first, the hold stays set, so a
// write that comes later is still caught.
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
            // Only the file name is shown: "/tmp/run.pcap" gives "capture run.pcap", and a path
            // without a slash is used whole.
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
        // A start time of 0 stands for a capture whose first record could not be read.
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
    // A file too short to hold the first record's time counts as unreadable.
    if (got != sizeof head) return 0;
    auto u32 = [&](size_t at) {
        // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would
        // run into the sign bit.
        return static_cast<uint32_t>(head[at]) | static_cast<uint32_t>(head[at + 1]) << 8 |
               static_cast<uint32_t>(head[at + 2]) << 16 |
               static_cast<uint32_t>(head[at + 3]) << 24;
    };
    // Widened to 64 bits before multiplying, as 32 bits would overflow after 4294 seconds. Seconds
    // 2 and microseconds 500000 give 2500000.
    return static_cast<int64_t>(u32(kPcapFileHeaderSize)) * 1'000'000 +
           u32(kPcapFileHeaderSize + 4);
}

}  // namespace glintdeck
