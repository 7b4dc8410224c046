/*
 * Carries key codes from the posting threads to the link thread through a ring whose codes stay in
 * place while first_ and count_ move. Posting tests the link mode first, then appends under
 * mutex_. The same lock covers key_counter_, so the counts always agree with the ring.
 */
#include "link/key_posting.h"

#include "link/usb_link.h"

namespace glintdeck {

KeyPost KeyPosting::append_locked(uint8_t code) {
    if (count_ == codes_.size()) return KeyPost::full;
    // The slot behind the newest code, wrapped: with first_ 14 and count_ 3, (14 + 3) % 16 is slot
    // 1.
    codes_[(first_ + count_) % codes_.size()] = code;
    ++count_;
    ++key_counter_;
    return KeyPost::queued;
}

KeyPost KeyPosting::push(uint8_t code) {
    const MutexLock lock(mutex_);
    return append_locked(code);
}

KeyPost KeyPosting::push_if_idle(uint8_t code) {
    uint32_t number = 0;
    return push_if_idle(code, number);
}

KeyPost KeyPosting::push_if_idle(uint8_t code, uint32_t& number) {
    const MutexLock lock(mutex_);
    if (count_ != 0) return KeyPost::busy;
    const KeyPost result = append_locked(code);
    // Still under the append's lock, so no other post can come between; a busy return leaves
    // `number` untouched.
    number = key_counter_;
    return result;
}

bool KeyPosting::take(uint8_t& code) {
    const MutexLock lock(mutex_);
    if (count_ == 0) return false;
    code = codes_[first_];
    first_ = (first_ + 1) % codes_.size();
    --count_;
    return true;
}

size_t KeyPosting::waiting() const {
    const MutexLock lock(mutex_);
    return count_;
}

uint32_t KeyPosting::key_counter() const {
    const MutexLock lock(mutex_);
    return key_counter_;
}

uint32_t KeyPosting::taken_counter() const {
    const MutexLock lock(mutex_);
    // The waiting codes are the newest accepted: 10 accepted with 3 waiting means number 7 was
    // taken last.
    return key_counter_ - static_cast<uint32_t>(count_);
}

std::vector<uint8_t> KeyPosting::waiting_codes() const {
    const MutexLock lock(mutex_);
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < count_; ++i) codes.push_back(codes_[(first_ + i) % codes_.size()]);
    return codes;
}

KeyPost post_key(const std::atomic<int32_t>& link_mode, KeyPosting& keys, uint8_t code) {
    if (link_mode.load(std::memory_order_acquire) == kOffline) return KeyPost::offline;
    return keys.push(code);
}

KeyPost post_repeat_key(const std::atomic<int32_t>& link_mode, KeyPosting& keys, uint8_t code) {
    if (link_mode.load(std::memory_order_acquire) == kOffline) return KeyPost::offline;
    return keys.push_if_idle(code);
}

}  // namespace glintdeck
