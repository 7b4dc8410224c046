#pragma once
// The process-wide objects of one run of the program, made once at start-up: the clock,
// the instrument data, the layer store, the key posting, the pipe back end (USB, the
// simulated instrument or a replayed capture, optionally recorded), the link and the
// display engine. The window reaches them through PanelBackend; --snapshot uses them
// without a window.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/wiring/key_feeder.h"
#include "app/wiring/mirror_progress.h"
#include "app/wiring/panel_backend.h"
#include "display/refresh_engine.h"
#include "history/screen_history.h"
#include "link/clock.h"
#include "link/instrument_data.h"
#include "link/thread_annotations.h"
#include "link/usb_link.h"
#include "link/virtual_timeline.h"
#include "sim/fault_schedule.h"
#include "usb/usb_ids.h"

namespace glintdeck {

class CaptureRecorder;
class CaptureReplay;
class LibusbPipes;
class SimulatedInstrument;

enum class PipeSource { usb, demo, replay };

struct SessionOptions {
    PipeSource source = PipeSource::usb;
    std::string replay_path;            // with PipeSource::replay
    std::string record_path;            // empty: no recording
    std::optional<UsbId> usb_id;        // with PipeSource::usb
    std::vector<uint8_t> keys;          // posted one per exchange once synchronised
    uint64_t demo_seed = 0x4B52373330;  // "KR730": the same demo every run
    // The simulated instrument's menus at power-on: 0 Chinese (the instrument's own
    // default, and every snapshot's), 1 English (a window in English).
    uint8_t demo_text_set = 0;
    // With PipeSource::replay: the pace as a factor of the recorded one, 0 as fast as
    // possible; unset, 0 headless and 1 in the window.
    std::optional<double> replay_speed;
    bool headless = false;  // no window: a snapshot
    // Minutes of the past the window keeps for its history (--history); 0 keeps none.
    double history_minutes = kDefaultHistoryMinutes;
    // Keep the history (and its keyframes) without a window too: the watch's catches
    // redraw their screen and write their span from it. Headless, a history and the
    // thread that follows the link into it cost memory and wake-ups, so the wiring of a
    // reader that runs without the window sets this; otherwise none is kept.
    bool history_without_window = false;
    // With PipeSource::replay and headless: the moment to save, in seconds after the
    // capture's first record (--at). The whole capture is then kept.
    std::optional<double> at_seconds;
    // With PipeSource::demo: faults the simulated instrument makes on its own (--demo-fault).
    FaultSchedule demo_faults;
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
    InstrumentPresence presence() const override;

    ExportHub* export_hub() override { return &exports_; }
    SharedCursors* shared_cursors() override { return &cursors_; }
    // The program, the source, and for a replay the time its capture began (a live frame
    // carries its own time).
    ExportContext export_context() const override;
    std::string recording_problem() const override;
    std::string recording_path() const override { return record_path_; }
    StatusBoard* status_board() override { return &status_board_; }
    // Stops the link and closes the --record capture with everything it holds; true when
    // the recording is whole (or there is none). Safe to call more than once.
    bool finish_recording();

    ScreenHistory* history() override { return history_.get(); }
    // Set once, before the window or any thread that asks for it.
    void set_watch(SessionWatch* watch) { watch_ = watch; }
    SessionWatch* watch() override { return watch_; }

    bool replaying() const override { return replay_ != nullptr; }
    bool all_keys_sent() const override { return feeder_->all_keys_sent(); }
    bool capture_used_up() const override { return feeder_->source_exhausted(); }
    uint32_t sample_blocks() const override {
        return shared_.sample_blocks.load(std::memory_order_acquire);
    }
    // Brings the link to rest before its next request and stops it there; true when it
    // came to rest within `limit_ms` (it is stopped either way).
    bool stop_link_between_exchanges(int limit_ms);
    // The virtual time of a replay as fast as possible (the link and the engine take turns
    // on it); null when the threads run on real time.
    VirtualTimeline* timeline() { return timeline_.get(); }

    // For the SCPI server's thread: the link mode of the running link, offline while none
    // runs, and keys queued for the link to post one per exchange.
    int32_t current_link_mode() const;
    // The key's ticket, or 0 with nothing queued: while offline (`offline` set) or with the
    // queue full. Any thread (the SCPI server, the watch's --on-catch-stop).
    uint64_t queue_key_from_remote(uint8_t code, bool& offline) EXCLUDES(remote_key_lock_);
    // True once the instrument's answer to the key of `ticket` has been mirrored, or the
    // link is offline (no answer will come).
    bool remote_key_done(uint64_t ticket) const;
    // Any thread: the link's time without a valid answer (link/usb_link.h: link_stalled),
    // for the caption, :SYSTem:LINK? and any other view of the link's state.
    uint32_t ms_without_answer() const override;
    // Any thread: a fault of the simulated instrument; false without --demo.
    bool make_fault(SimFault fault);
    // The state record the link last stored, copied under the lock the engine copies it
    // under; false until the link has synchronised (or a capture has given samples).
    bool remote_state_record(StateRecord& out);
    // The link thread's tallies, for the metrics page.
    const LinkCounters& link_counters() const { return link_->counters(); }
    bool recording() const { return recorder_ != nullptr; }

  private:
    InstrumentSession() = default;
    void choose_clocks(const SessionOptions& options);
    // Makes the history the options ask for and taps the link with it; false with `error`
    // when --at lies outside the capture.
    bool keep_history(const SessionOptions& options, std::string& error);

    std::unique_ptr<Clock> real_clock_;          // steady, or scaled for a replay
    std::unique_ptr<VirtualTimeline> timeline_;  // instead of it, or null
    Clock* link_clock_ = nullptr;                // the link thread's and its pipes'
    Clock* engine_clock_ = nullptr;
    bool headless_ = false;
    SessionOptions options_;
    int64_t capture_start_us_ = 0;  // first record of a replayed capture, 0 when unknown
    SharedInstrument shared_;
    LayerStore layers_;
    KeyPosting posting_;
    std::unique_ptr<UsbPipes> source_;                      // the back end itself
    CaptureReplay* replay_ = nullptr;                       // source_ when replaying
    LibusbPipes* usb_ = nullptr;                            // source_ on the USB bus
    SimulatedInstrument* sim_ = nullptr;                    // source_ with --demo
    std::unique_ptr<FaultSchedulePipes> scheduled_faults_;  // over sim_ with --demo-fault
    std::string record_path_;                               // set once the capture is open
    StatusBoard status_board_;                              // window thread only, like its sources
    std::unique_ptr<CaptureRecorder> recorder_;  // between the feeder and the source, or null
    std::unique_ptr<KeyFeeder> feeder_;          // what the link calls
    std::unique_ptr<UsbLink> link_;
    std::unique_ptr<RefreshEngine> engine_;
    SharedCursors cursors_;                   // the large screen's, read and set by :MARKer too
    ExportHub exports_;                       // started before the engine, stopped after it
    std::unique_ptr<ScreenHistory> history_;  // tapping the link, or null
    SteadyClock history_clock_;               // paces the history's follower thread
    // The link mode given to start_link, until stop_link: its owner (the window) may go
    // away after stop_link, so other threads read it only under this lock.
    // The remote key queue takes one producer at a time: the SCPI server and the watch.
    Mutex remote_key_lock_;
    SessionWatch* watch_ = nullptr;
    mutable Mutex link_mode_lock_;
    const std::atomic<int32_t>* link_mode_ GUARDED_BY(link_mode_lock_) = nullptr;
};

// The time of a capture file's first record, 0 when it cannot be read.
int64_t capture_start_time_us(const std::string& path);

}  // namespace glintdeck
