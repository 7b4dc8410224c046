#include "app/wiring/key_feeder.h"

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

uint64_t KeyFeeder::queue_remote_key(uint8_t code) {
    const uint64_t queued = remote_queued_.load(std::memory_order_relaxed);  // ours alone
    if (queued - remote_taken_.load(std::memory_order_acquire) >= kRemoteKeySlots) return 0;
    remote_codes_[queued % kRemoteKeySlots].store(code, std::memory_order_relaxed);
    remote_queued_.store(queued + 1, std::memory_order_release);
    return queued + 1;
}

void KeyFeeder::after_request() {
    // A request has just gone out, carrying the key waiting before it; the next one is
    // posted now and rides on a later request. One at a time keeps a --keys list of any
    // length within the bounded queue, beside the window's and the remote clients' keys.
    ++requests_;
    if (link_mode_ == nullptr) return;
    const int32_t mode = link_mode_->load(std::memory_order_acquire);
    if (mode == kOffline) {
        // post_key would discard them, and a key pressed long ago must not surprise anyone
        // once the instrument is back: drop the waiting ones and call them done.
        const uint64_t queued = remote_queued_.load(std::memory_order_acquire);
        remote_taken_.store(queued, std::memory_order_release);
        remote_done_.store(queued, std::memory_order_release);
        return;
    }
    // A key posted after request n rides request n + 1; its answer is dispatched before
    // request n + 2 goes out, and a whole exchange later the engine has long drawn it.
    uint64_t done = remote_done_.load(std::memory_order_relaxed);
    const uint64_t taken = remote_taken_.load(std::memory_order_relaxed);
    while (done < taken && remote_posted_at_[(done + 1) % kRemoteKeySlots] + 3 <= requests_) ++done;
    remote_done_.store(done, std::memory_order_release);
    if (mode == kSynchronised && next_key_ < keys_.size()) {
        // A queue the window has filled takes this key after a later request.
        if (post_key(*link_mode_, posting_, keys_[next_key_]) == KeyPost::queued) ++next_key_;
        return;
    }
    if (post_remote_key()) return;
    // The request after the last post carried the last key.
    if (mode == kSynchronised) all_sent_.store(true, std::memory_order_release);
}

bool KeyFeeder::post_remote_key() {
    const uint64_t taken = remote_taken_.load(std::memory_order_relaxed);  // ours alone
    if (taken == remote_queued_.load(std::memory_order_acquire)) return false;
    // Only onto an empty queue, so that the key rides the very next request, which the
    // wait for its answer counts on; behind the window's keys it waits its turn here.
    if (posting_.waiting() != 0) return true;
    const uint8_t code = remote_codes_[taken % kRemoteKeySlots].load(std::memory_order_relaxed);
    if (post_key(*link_mode_, posting_, code) != KeyPost::queued) return true;
    remote_posted_at_[(taken + 1) % kRemoteKeySlots] = requests_;
    remote_taken_.store(taken + 1, std::memory_order_release);
    return true;
}

void KeyFeeder::note_failure(int transferred, int length) {
    if (transferred == length || !exhausted_test_) return;
    if (exhausted_test_()) exhausted_.store(true, std::memory_order_release);
}

}  // namespace glintdeck
