#pragma once
// The pipes as the link sees them in this program: the chosen back end, wrapped so that
// the keys of --keys go out one per exchange once the link is synchronised, and so that
// the end of a replayed capture can be noticed. Every call runs on the link thread.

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
};

}  // namespace glintdeck
