#pragma once
// The process-wide objects of one run of the program, made once at start-up: the clock,
// the instrument data, the layer store, the key posting, the pipe back end (USB, the
// simulated instrument or a replayed capture, optionally recorded), the link and the
// display engine. The window reaches them through PanelBackend; --snapshot uses them
// without a window.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/key_feeder.h"
#include "app/mirror_progress.h"
#include "app/panel_backend.h"
#include "display/refresh_engine.h"
#include "link/clock.h"
#include "link/instrument_data.h"
#include "link/usb_link.h"
#include "usb/usb_ids.h"

namespace glintdeck {

class CaptureReplay;

enum class PipeSource { usb, demo, replay };

struct SessionOptions {
    PipeSource source = PipeSource::usb;
    std::string replay_path;            // with PipeSource::replay
    std::string record_path;            // empty: no recording
    std::optional<UsbId> usb_id;        // with PipeSource::usb
    std::vector<uint8_t> keys;          // posted one per exchange once synchronised
    uint64_t demo_seed = 0x4B52373330;  // "KR730": the same demo every run
};

class InstrumentSession final : public PanelBackend, public MirrorProgress {
  public:
    // nullptr with `error` set to one line when a file cannot be opened or a capture is
    // damaged.
    static std::unique_ptr<InstrumentSession> open(const SessionOptions& options,
                                                   std::string& error);
    ~InstrumentSession() override;

    LayerStore& layers() override { return layers_; }
    KeyPosting& keys() override { return posting_; }
    void start_display_engine() override;
    void start_link(std::atomic<int32_t>* link_mode) override;
    void stop_link() override;
    void stop_display_engine() override;

    ExportHub* export_hub() override { return &exports_; }
    // The program, the source, and for a replay the time its capture began (a live frame
    // carries its own time).
    ExportContext export_context() const override;

    bool replaying() const override { return replay_ != nullptr; }
    bool all_keys_sent() const override { return feeder_->all_keys_sent(); }
    bool capture_used_up() const override { return feeder_->source_exhausted(); }
    // Brings the link to rest before its next request and stops it there; true when it
    // came to rest within `limit_ms` (it is stopped either way).
    bool stop_link_between_exchanges(int limit_ms);
    Clock& clock() { return clock_; }

    // For the SCPI server's thread: the link mode of the running link, offline while none
    // runs, and keys queued for the link to post one per exchange.
    int32_t current_link_mode() const;
    // The key's ticket, or 0 with nothing queued: while offline (`offline` set) or with the
    // queue full. Called by one thread at a time.
    uint64_t queue_key_from_remote(uint8_t code, bool& offline);
    // True once the instrument's answer to the key of `ticket` has been mirrored, or the
    // link is offline (no answer will come).
    bool remote_key_done(uint64_t ticket) const;

  private:
    InstrumentSession() = default;

    SessionOptions options_;
    int64_t capture_start_us_ = 0;  // first record of a replayed capture, 0 when unknown
    SteadyClock clock_;
    SharedInstrument shared_;
    LayerStore layers_;
    KeyPosting posting_;
    std::unique_ptr<UsbPipes> source_;    // the back end itself
    CaptureReplay* replay_ = nullptr;     // source_ when replaying
    std::unique_ptr<UsbPipes> recorder_;  // between the feeder and the source, or null
    std::unique_ptr<KeyFeeder> feeder_;   // what the link calls
    std::unique_ptr<UsbLink> link_;
    std::unique_ptr<RefreshEngine> engine_;
    ExportHub exports_;  // started before the engine, stopped after it
    // The link mode given to start_link, until stop_link: its owner (the window) may go
    // away after stop_link, so other threads read it only under this lock.
    mutable std::mutex link_mode_lock_;
    const std::atomic<int32_t>* link_mode_ = nullptr;  // guarded by link_mode_lock_
};

// The time of a capture file's first record, 0 when it cannot be read.
int64_t capture_start_time_us(const std::string& path);

}  // namespace glintdeck
