#include "export/export_hub.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "link/thread_name.h"

namespace glintdeck {

namespace {

// An idle thread waits for a frame or for stop(), which interrupts the wait; the limit only
// bounds a wait that nothing ends.
constexpr int kIdleWaitMs = 1000;

}  // namespace

ExportHub::ExportHub()
    : work_(std::make_unique<FrameSnapshot>()),
      last_stored_(std::make_unique<FrameSnapshot>()),
      latest_(std::make_unique<FrameSnapshot>()) {}

ExportHub::~ExportHub() {
    stop();
}

void ExportHub::start() {
    // A thread that has been started but not joined makes a second start a no-op; assigning over a
    // joinable std::thread would terminate the program.
    if (thread_.joinable()) return;
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this] { run(); });
}

void ExportHub::stop() {
    running_.store(false, std::memory_order_release);
    queue_.interrupt();
    if (thread_.joinable()) thread_.join();
}

void ExportHub::run() {
    name_this_thread("gd-export");
    while (true) {
        if (queue_.wait_pop(*work_, kIdleWaitMs)) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            work_->wall_time_us =
                std::chrono::duration_cast<std::chrono::microseconds>(now).count();
            process_one(*work_);
        } else if (!running_.load(std::memory_order_acquire)) {
            return;  // stopped, and nothing left to pass on
        }
    }
}

// A slot's settings are those in force when its records changed: the instrument has just
// stored a waveform there, or glintdeck sees the slot for the first time.
void ExportHub::track_stored_settings(FrameSnapshot& frame) {
    FrameSnapshot& last = *last_stored_;
    for (int j = 0; j < kStoredSlots; ++j) {
        const bool changed =
            !seen_any_ ||
            std::memcmp(frame.stored_ch1[j], last.stored_ch1[j], kStoredRecordSize) != 0 ||
            std::memcmp(frame.stored_ch2[j], last.stored_ch2[j], kStoredRecordSize) != 0;
        if (changed) {
            last.stored_settings[j] = frame.state;
            std::memcpy(last.stored_ch1[j], frame.stored_ch1[j], kStoredRecordSize);
            std::memcpy(last.stored_ch2[j], frame.stored_ch2[j], kStoredRecordSize);
        }
        // An unchanged slot keeps its older settings even when frame.state has moved on since.
        // This must run before the frame is copied or passed to a sink.
        frame.stored_settings[j] = last.stored_settings[j];
    }
    seen_any_ = true;
}

void ExportHub::process_one(FrameSnapshot& frame) {
    track_stored_settings(frame);
    {
        const MutexLock hold(latest_lock_);
        *latest_ = frame;
        have_latest_ = true;
    }
    {
        const MutexLock hold(sinks_lock_);
        for (FrameSink* sink : sinks_) sink->write_frame(frame);
    }
    {
        const MutexLock hold(progress_lock_);
        processed_ = frame.frame_number;
    }
    progressed_.notify_all();
}

bool ExportHub::drain(int limit_ms) {
    if (!thread_.joinable()) return false;
    const uint64_t target = queue_.frames_taken();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    const MutexLock hold(progress_lock_);
    // The wait releases and retakes progress_lock_ itself; the loop keeps processed_ where
    // clang sees the lock held.
    while (processed_ < target)
        if (progressed_.wait_until(progress_lock_, deadline) == std::cv_status::timeout)
            return processed_ >= target;
    return true;
}

bool ExportHub::latest_frame(FrameSnapshot& out) const {
    const MutexLock hold(latest_lock_);
    if (!have_latest_) return false;
    out = *latest_;
    return true;
}

void ExportHub::add_sink(FrameSink* sink) {
    const MutexLock hold(sinks_lock_);
    sinks_.push_back(sink);
}

void ExportHub::remove_sink(FrameSink* sink) {
    const MutexLock hold(sinks_lock_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

}  // namespace glintdeck
