#pragma once
// The pipes as the link sees them in this program: the chosen back end, wrapped so that
// the keys of --keys and of remote clients go out one per exchange, and so that the end
// of a replayed capture can be noticed. The pipe calls run on the link thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/thread_annotations.h"
#include "link/usb_link.h"
#include "link/usb_pipes.h"

namespace glintdeck {

class KeyFeeder final : public UsbPipes {
  public:
    // `keys` are posted in order; `source_exhausted` (called on the link thread) says
    // whether the back end has nothing more to give, e.g. a replay with no records left.
    KeyFeeder(UsbPipes& inner, KeyPosting& posting, std::vector<uint8_t> keys,
              std::function<bool()> source_exhausted = {});

    // The window's link mode, the feeder's "synchronised" test. Set before the link starts.
    void watch(const std::atomic<int32_t>* link_mode) { link_mode_ = link_mode; }

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    // Where a remote key's answer is counted: the state records the link has stored and
    // the one the screen shows (SharedInstrument::state_records, LayerStore::records_shown).
    // Set before the link starts; without them no remote key is answered.
    void follow_answers(const std::atomic<uint32_t>* stored, const std::atomic<uint32_t>* shown) {
        records_stored_ = stored;
        records_shown_ = shown;
    }

    // A key from another thread (the SCPI server, the watch). It goes into the key queue
    // at once when the queue is empty and no other remote key is on its way into a packet,
    // so it rides the very next request; otherwise it waits here and is posted after a
    // later request, so that remote keys never crowd the window's out of the queue. Returns
    // the key's ticket (counting from 1), or 0 when kRemoteKeySlots remote keys are already
    // waiting to go out.
    static constexpr uint64_t kRemoteKeySlots = 16;
    uint64_t queue_remote_key(uint8_t code) EXCLUDES(remote_lock_);
    // Every ticket up to this one has been answered: the request that carried it went out,
    // and the engine has drawn a state record that the link stored after that request.
    // Keys dropped because the link went offline count as done too. Any thread.
    uint64_t remote_keys_done() const EXCLUDES(remote_lock_);

    // Read from any thread.
    bool all_keys_sent() const { return all_sent_.load(std::memory_order_acquire); }
    bool source_exhausted() const { return exhausted_.load(std::memory_order_acquire); }

    // Holds the link at its next request, after it has dispatched everything it received,
    // so that a snapshot shows exactly the exchanges a recording holds. Once release() is
    // called the held request and every later call fail without reaching the back end.
    void hold_next_request() { hold_.store(true, std::memory_order_release); }
    bool holding() const { return holding_.load(std::memory_order_acquire); }
    void release() { released_.store(true, std::memory_order_release); }

  private:
    void after_request();
    void note_remote_key_sent() REQUIRES(remote_lock_);
    void advance_remote_done() const REQUIRES(remote_lock_);
    bool post_remote_key() REQUIRES(remote_lock_);
    void note_failure(int transferred, int length);

    UsbPipes& inner_;
    KeyPosting& posting_;
    const std::vector<uint8_t> keys_;                  // fixed at construction
    const std::function<bool()> exhausted_test_;       // called on the link thread only
    const std::atomic<int32_t>* link_mode_ = nullptr;  // set before the link thread starts
    size_t next_key_ = 0;                              // link thread only
    std::atomic<bool> all_sent_;                       // release by the link thread
    std::atomic<bool> exhausted_{false};               // release by the link thread
    std::atomic<bool> hold_{false};                    // release by the holder's thread
    std::atomic<bool> holding_{false};                 // release by the link thread
    std::atomic<bool> released_{false};                // release by the holder's thread

    const std::atomic<uint32_t>* records_stored_ = nullptr;  // set before the link starts
    const std::atomic<uint32_t>* records_shown_ = nullptr;   // set before the link starts

    // Remote keys by ticket: queued >= taken (posted into the key queue, which frees its
    // slot in the ring) >= sent (went out on a request) >= done (answered on the screen).
    // At most one ticket is taken and not yet sent, and at most kRemoteKeySlots are taken
    // and not yet done, so that each has its answer's slot.
    mutable Mutex remote_lock_;
    std::array<uint8_t, kRemoteKeySlots> remote_codes_ GUARDED_BY(remote_lock_) = {};
    uint64_t remote_queued_ GUARDED_BY(remote_lock_) = 0;
    uint64_t remote_taken_ GUARDED_BY(remote_lock_) = 0;
    uint64_t remote_sent_ GUARDED_BY(remote_lock_) = 0;
    mutable uint64_t remote_done_ GUARDED_BY(remote_lock_) = 0;
    uint32_t taken_number_ GUARDED_BY(remote_lock_) = 0;  // its number in the key queue
    // The state record that answers each ticket sent and not yet done, by ticket modulo
    // the ring.
    std::array<uint32_t, kRemoteKeySlots> answer_record_ GUARDED_BY(remote_lock_) = {};
};

}  // namespace glintdeck
