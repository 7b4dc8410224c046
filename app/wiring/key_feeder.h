#pragma once
// The pipes as the link sees them in this program: the chosen back end, wrapped so that
// the keys of --keys and of remote clients go out one per exchange, and so that the end
// of a replayed capture can be noticed. The pipe calls run on the link thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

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

    // A key from another thread (the SCPI server): queued and posted after a request that
    // carried no other key, so each rides a request of its own. Callers must not call it
    // from two threads at once. Returns the key's ticket (counting from 1), or 0 when
    // kRemoteKeySlots keys are already waiting.
    static constexpr uint64_t kRemoteKeySlots = 16;
    uint64_t queue_remote_key(uint8_t code);
    // Every ticket up to this one has been answered by the instrument and the answer
    // dispatched an exchange ago, so the engine has drawn it; keys dropped because the link
    // went offline count as done too.
    uint64_t remote_keys_done() const { return remote_done_.load(std::memory_order_acquire); }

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
    bool post_remote_key();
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

    // The remote key ring: codes written by the queuing thread before it advances
    // remote_queued_ (release); the link thread reads them after an acquire load and then
    // advances remote_taken_ (release), which frees the slot.
    std::array<std::atomic<uint8_t>, kRemoteKeySlots> remote_codes_{};
    std::atomic<uint64_t> remote_queued_{0};
    std::atomic<uint64_t> remote_taken_{0};
    std::atomic<uint64_t> remote_done_{0};  // release by the link thread
    // Link thread only: requests written, and the request count at which each taken
    // ticket was posted (indexed by ticket modulo the ring).
    uint64_t requests_ = 0;
    std::array<uint64_t, kRemoteKeySlots> remote_posted_at_{};
};

}  // namespace glintdeck
