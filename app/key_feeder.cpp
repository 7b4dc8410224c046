#include "app/key_feeder.h"

#include <chrono>
#include <thread>

namespace glintdeck {

KeyFeeder::KeyFeeder(UsbPipes& inner, KeyPosting& posting, std::vector<uint8_t> keys,
                     std::function<bool()> source_exhausted)
    : inner_(inner),
      posting_(posting),
      keys_(std::move(keys)),
      exhausted_test_(std::move(source_exhausted)),
      all_sent_(keys_.empty()) {}

int KeyFeeder::pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) {
    if (hold_.load(std::memory_order_acquire)) {
        holding_.store(true, std::memory_order_release);
        while (!released_.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Held once, the back end is never called again: nothing after the snapshot's moment
    // reaches the instrument or a recording.
    if (holding_.load(std::memory_order_acquire)) return 0;
    const int written = inner_.pipe_write(pipe, buffer, length, timeout_ms);
    note_failure(written, length);
    if (written == length) after_request();
    return written;
}

int KeyFeeder::pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) {
    if (holding_.load(std::memory_order_acquire)) return 0;
    const int read = inner_.pipe_read(pipe, buffer, length, timeout_ms);
    note_failure(read, length);
    return read;
}

void KeyFeeder::after_request() {
    // A request has just gone out, carrying the key waiting before it; the next one is
    // posted now and rides on the next request. One at a time keeps a --keys list of any
    // length within the bounded queue, beside the window's own keys.
    if (link_mode_ == nullptr || link_mode_->load(std::memory_order_acquire) != kSynchronised)
        return;
    if (next_key_ < keys_.size()) {
        // A queue the window has filled takes this key after a later request.
        if (post_key(*link_mode_, posting_, keys_[next_key_]) == KeyPost::queued) ++next_key_;
        return;
    }
    // The request after the last post carried the last key.
    all_sent_.store(true, std::memory_order_release);
}

void KeyFeeder::note_failure(int transferred, int length) {
    if (transferred == length || !exhausted_test_) return;
    if (exhausted_test_()) exhausted_.store(true, std::memory_order_release);
}

}  // namespace glintdeck
