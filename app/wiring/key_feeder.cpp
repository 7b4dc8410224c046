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
    MutexLock lock(remote_lock_);
    if (remote_queued_ - remote_sent_ >= kRemoteKeySlots) return 0;
    remote_codes_[remote_queued_ % kRemoteKeySlots] = code;
    ++remote_queued_;
    // Posted here rather than after the next request, it rides that request and not the
    // one after. The caller has seen the link online: the link mode is read on the link
    // thread only, as its owner may be gone once the link has stopped.
    if (link_mode_ != nullptr) post_remote_key();
    return remote_queued_;
}

uint64_t KeyFeeder::remote_keys_done() const {
    MutexLock lock(remote_lock_);
    advance_remote_done();
    return remote_done_;
}

void KeyFeeder::after_request() {
    // A request has just gone out, carrying the key waiting before it; the next one is
    // posted now and rides on a later request. One at a time keeps a --keys list of any
    // length within the bounded queue, beside the window's and the remote clients' keys.
    if (link_mode_ == nullptr) return;
    const int32_t mode = link_mode_->load(std::memory_order_acquire);
    MutexLock lock(remote_lock_);
    if (mode == kOffline) {
        // post_key would discard them, and a key pressed long ago must not surprise anyone
        // once the instrument is back: drop the waiting ones and call them done.
        remote_taken_ = remote_sent_ = remote_done_ = remote_queued_;
        return;
    }
    note_remote_key_sent();
    advance_remote_done();
    if (mode == kSynchronised && next_key_ < keys_.size()) {
        // A queue the window has filled takes this key after a later request.
        if (post_key(*link_mode_, posting_, keys_[next_key_]) == KeyPost::queued) ++next_key_;
        return;
    }
    if (post_remote_key()) return;
    // The request after the last post carried the last key.
    if (mode == kSynchronised) all_sent_.store(true, std::memory_order_release);
}

// The remote key in the key queue is in this request once the link has taken it: then
// (or in the request after a write that timed out, which carries it again) it has reached
// the instrument, and the next state record the link stores answers it.
void KeyFeeder::note_remote_key_sent() {
    if (remote_sent_ == remote_taken_) return;
    if (static_cast<int32_t>(posting_.taken_counter() - taken_number_) < 0) return;
    const uint32_t stored =
        records_stored_ != nullptr ? records_stored_->load(std::memory_order_acquire) : 0;
    answer_record_[remote_taken_ % kRemoteKeySlots] = stored + 1;
    remote_sent_ = remote_taken_;
}

void KeyFeeder::advance_remote_done() const {
    if (records_shown_ == nullptr) return;
    const uint32_t shown = records_shown_->load(std::memory_order_acquire);
    while (remote_done_ < remote_sent_ &&
           static_cast<int32_t>(shown - answer_record_[(remote_done_ + 1) % kRemoteKeySlots]) >= 0)
        ++remote_done_;
}

// True while remote keys wait to be posted.
bool KeyFeeder::post_remote_key() {
    if (remote_taken_ == remote_queued_) return false;
    // One on its way into a packet at a time, and only onto an empty queue: behind the
    // window's keys it waits its turn here.
    if (remote_sent_ != remote_taken_ || remote_taken_ - remote_done_ >= kRemoteKeySlots)
        return true;
    const uint8_t code = remote_codes_[remote_taken_ % kRemoteKeySlots];
    if (posting_.push_if_idle(code, taken_number_) == KeyPost::queued) ++remote_taken_;
    return true;
}

void KeyFeeder::note_failure(int transferred, int length) {
    if (transferred == length || !exhausted_test_) return;
    if (exhausted_test_()) exhausted_.store(true, std::memory_order_release);
}

}  // namespace glintdeck
