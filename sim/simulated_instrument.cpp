/*
 * Answers the two pipe calls: a write parses the request and builds the whole answer frame in tx_,
 * and later reads hand it out, in pieces if need be. A key changes the model first; the answer is
 * then the state record, a block waiting in pending_blocks_, or a new acquisition. The fault
 * switches are atomics checked before mutex_ is taken, so a stalled call sleeps without holding up
 * the other threads.
 */
#include "sim/simulated_instrument.h"

#include <algorithm>
#include <cstring>

#include "sim/state_record_encoder.h"
#include "sim/wire_format.h"

namespace glintdeck {

namespace {

// Block numbers from kBlockFrozen up, except the state record's, also serve as bit positions in
// the 32-bit pending_blocks_, where the lowest number is sent first.
constexpr uint8_t kBlockCh1 = 4;
constexpr uint8_t kBlockCh2 = 5;
constexpr uint8_t kBlockBoth = 6;
constexpr uint8_t kBlockFrozen = 7;
constexpr uint8_t kBlockSpectrum = 8;
constexpr uint8_t kBlockState = 9;
constexpr uint8_t kBlockStoredCh1 = 10;
constexpr uint8_t kBlockStoredCh2 = 20;
// Twenty ones shifted up by ten: bits 10 to 19 for the CH1 halves of the slots, 20 to 29 for the
// CH2 halves.
constexpr uint32_t kAllStoredBlocks = ((1u << 20) - 1) << kBlockStoredCh1;

}  // namespace

SimulatedInstrument::SimulatedInstrument(uint64_t seed, Clock& clock, uint8_t text_set)
    : clock_(clock), acquisition_(seed) {
    model_.set_text_set(text_set);
    // Gives record_changed() the power-on settings to compare with; otherwise the first poll would
    // be measured against zeros.
    sim::encode_state_record(model_.record(), last_record_);
}

void SimulatedInstrument::plug_in() {
    // The unplugged switch is cleared last: a thread that reads this release store also sees the
    // other two cleared, so replugging does not run into the old stall.
    stalled_.store(false, std::memory_order_release);
    noisy_.store(false, std::memory_order_release);
    unplugged_.store(false, std::memory_order_release);
}

bool SimulatedInstrument::schedule_glitch(const sim::Glitch& glitch) {
    MutexLock lock(mutex_);
    return glitches_.add(glitch);
}

uint32_t SimulatedInstrument::glitches_applied() const {
    MutexLock lock(mutex_);
    return glitches_.applied();
}

StateRecord SimulatedInstrument::state() const {
    MutexLock lock(mutex_);
    return model_.record();
}

// Unplugged: the call fails at once. Stalled: it blocks for its whole timeout.
bool SimulatedInstrument::fault_blocks(int timeout_ms) {
    // Unplugged wins when both switches are set, so the call does not sleep.
    if (unplugged_.load(std::memory_order_acquire)) return true;
    if (stalled_.load(std::memory_order_acquire)) {
        // A negative timeout counts as zero; cast directly to unsigned it would become a sleep of
        // weeks.
        clock_.sleep_ms(static_cast<uint32_t>(std::max(timeout_ms, 0)));
        return true;
    }
    return false;
}

int SimulatedInstrument::pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) {
    if (fault_blocks(timeout_ms)) return 0;
    if (pipe != kWritePipe || buffer == nullptr || length <= 0) return 0;
    const sim::Request request = sim::parse_request(buffer, length);
    MutexLock lock(mutex_);
    tx_size_ = tx_read_ = 0;  // a new request replaces an answer nobody read
    // A malformed request still counts as written in full, but it leaves no answer, so the next
    // read times out.
    if (request.valid) answer(request);
    return length;
}

int SimulatedInstrument::pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) {
    if (fault_blocks(timeout_ms)) return 0;
    if (pipe != kReadPipe || buffer == nullptr || length <= 0) return 0;
    int count = 0;
    {
        // The lock ends with this block, before the sleep below, so state() and schedule_glitch()
        // need not wait for the timeout.
        MutexLock lock(mutex_);
        count = std::min(length, tx_size_ - tx_read_);
        if (count > 0) {
            std::memcpy(buffer, tx_ + tx_read_, static_cast<size_t>(count));
            tx_read_ += count;
        }
    }
    // Nothing to send: the read times out, as the device's would.
    if (count <= 0) clock_.sleep_ms(static_cast<uint32_t>(std::max(timeout_ms, 0)));
    return std::max(count, 0);
}

void SimulatedInstrument::answer(const sim::Request& request) {
    exchanges_.fetch_add(1, std::memory_order_acq_rel);
    // Other commands are counted as exchanges but get no answer.
    if (request.command != sim::kGreeting && request.command != sim::kPoll) return;
    if (request.carries_key) {
        const bool was_armed = model_.single_armed();
        model_.apply_code(request.key_code);
        // Only the change from not armed to armed restarts the roll trace; a further key during an
        // armed sequence leaves it running.
        if (model_.single_armed() && !was_armed) acquisition_.restart_roll();
        if (model_.take_slots_changed()) pending_blocks_ |= kAllStoredBlocks;
    }
    if (request.command == sim::kGreeting) {
        // Somebody (re)connected: tell everything, the frozen record of a stopped picture
        // and the filled slots follow in the next polls.
        if (!model_.running()) pending_blocks_ |= 1u << kBlockFrozen;
        queue_filled_slots();
        send_record(sim::kKindKey, request.sequence);
    } else if (request.carries_key || record_changed()) {
        // A key is answered with the record even if it changed nothing.
        send_record(sim::kKindKey, request.sequence);
    } else {
        answer_poll(request.sequence);
    }
    if (noisy_.load(std::memory_order_acquire)) damage_frame();
}

void SimulatedInstrument::queue_filled_slots() {
    for (int j = 0; j < sim::kSimSlots; ++j) {
        if (model_.slot(j).filled) {
            // Slot 3, for example, sets bits 13 and 23.
            pending_blocks_ |= 1u << (kBlockStoredCh1 + j) | 1u << (kBlockStoredCh2 + j);
        }
    }
}

bool SimulatedInstrument::record_changed() const {
    uint8_t now[kStateRecordSize];
    sim::encode_state_record(model_.record(), now);
    // Compares encoded bytes, so a change counts only if it shows in the record sent.
    return std::memcmp(now, last_record_, kStateRecordSize) != 0;
}

void SimulatedInstrument::answer_poll(uint16_t sequence) {
    // Queued blocks go ahead of live data, one per poll: with all twenty stored blocks queued,
    // twenty such polls pass before the next acquisition.
    if (pending_blocks_ != 0) {
        send_pending_block(sequence);
    } else if (model_.running()) {
        answer_running(sequence);
    } else {
        send_record(sim::kKindData, sequence);  // stopped: nothing new but the settings
    }
}

// A running instrument alternates spectrum input with samples while the FFT spectrum is on;
// otherwise every poll gets a fresh acquisition. After the frame, a change of its state
// (triggered or not, a finished single sequence) goes out with the next poll.
void SimulatedInstrument::answer_running(uint16_t sequence) {
    // Advances even if no trigger comes, so the next attempt has a new frame number.
    ++frame_;
    // The turn flips only while the spectrum is on, because && stops early. From false, the first
    // poll gets spectrum input and the second gets samples.
    if (model_.spectrum_on() && (spectrum_turn_ = !spectrum_turn_)) {
        acquisition_.capture_spectrum(model_, frame_, spectrum_);
        model_.set_fft_timebase(model_.record().timebase);
        send(sim::kKindData, kBlockSpectrum, spectrum_, kSpectrumInputSize, sequence);
        return;
    }
    if (model_.roll_mode()) {
        acquisition_.capture_roll(model_, frame_, ch1_, ch2_);
        // A single sequence in roll mode ends when the trace has filled the window.
        if (model_.single_armed() && acquisition_.roll_filled()) model_.finish_single_capture();
    } else {
        const bool forced = model_.take_force_trigger();
        const sim::Capture capture = acquisition_.capture_live(model_, frame_, forced, ch1_, ch2_);
        // Leaves before the glitches and the single sequence are handled, so both wait for a
        // capture that is sent.
        if (capture == sim::Capture::none) {
            send_record(sim::kKindData, sequence);  // normal sweep, waiting for a trigger
            return;
        }
        model_.set_triggered(capture == sim::Capture::triggered);
        const StateRecord& r = model_.record();
        const uint8_t zero[2] = {r.ch1_position, r.ch2_position};
        glitches_.apply_due(clock_.tick_ms(), ch1_, ch2_, zero);
        if (model_.single_armed()) model_.finish_single_capture();
    }
    // Must follow apply_due(), so that the model is given the same samples the host receives,
    // glitches included.
    model_.remember_records(ch1_, ch2_);
    send_samples(sim::kKindData, sequence);
}

void SimulatedInstrument::send_samples(uint8_t kind, uint16_t sequence) {
    const StateRecord& r = model_.record();
    if (r.ch1_on && !r.ch2_on) {
        send(kind, kBlockCh1, ch1_, kSampleRecordSize, sequence);
    } else if (r.ch2_on && !r.ch1_on) {
        send(kind, kBlockCh2, ch2_, kSampleRecordSize, sequence);
    } else {
        // Reached with both channels on and also with both off.
        std::memcpy(payload_, ch1_, kSampleRecordSize);
        std::memcpy(payload_ + kSampleRecordSize, ch2_, kSampleRecordSize);
        send(kind, kBlockBoth, payload_, 2 * kSampleRecordSize, sequence);
    }
}

// At least one bit must be set, or the search would shift past the end of the word.
void SimulatedInstrument::send_pending_block(uint16_t sequence) {
    int block = 0;
    while (!(pending_blocks_ & (1u << block))) ++block;
    pending_blocks_ &= ~(1u << block);
    if (block == kBlockFrozen) {
        // The buffers still hold the last acquisition, since only answer_running() fills them.
        std::memcpy(payload_, ch1_, kSampleRecordSize);
        std::memcpy(payload_ + kSampleRecordSize, ch2_, kSampleRecordSize);
        send(sim::kKindData, kBlockFrozen, payload_, 2 * kSampleRecordSize, sequence);
        return;
    }
    const bool ch1 = block < kBlockStoredCh2;
    const sim::StoredSlot& slot = model_.slot(block - (ch1 ? kBlockStoredCh1 : kBlockStoredCh2));
    if (slot.filled) {
        std::memcpy(payload_, ch1 ? slot.ch1 : slot.ch2, kStoredRecordSize);
    } else {
        // An erased slot is still sent, as zeros with the empty flag set.
        std::memset(payload_, 0, kStoredRecordSize);
        payload_[kStoredEmptyFlag] = 1;
    }
    send(sim::kKindData, static_cast<uint8_t>(block), payload_, kStoredRecordSize, sequence);
}

void SimulatedInstrument::send_record(uint8_t kind, uint16_t sequence) {
    const StateRecord record = model_.take_record();
    sim::encode_state_record(record, payload_);
    // Kept for record_changed(). Byte 95 is cleared in the copy so that a mark already sent does
    // not look like a new change at the next poll.
    std::memcpy(last_record_, payload_, kStateRecordSize);
    // The one-shot mark is not part of the lasting state.
    last_record_[95] = 0;
    send(kind, kBlockState, payload_, kStateRecordSize, sequence);
}

void SimulatedInstrument::send(uint8_t kind, uint8_t block, const uint8_t* payload, int length,
                               uint16_t sequence) {
    tx_size_ = sim::write_frame(tx_, kTxCapacity, kind, block, payload, length, sequence);
    tx_read_ = 0;
}

// Noise on the line: each frame in turn has its marker, length, magic or sequence hit.
void SimulatedInstrument::damage_frame() {
    if (tx_size_ == 0) return;
    // Read before the switch, as case 1 overwrites this field and case 2 needs the true length to
    // find the magic.
    const int length = sim::read_le16(tx_ + 2);
    switch (damage_turn_++ % 4) {
        case 0:
            tx_[4] ^= 0x01;
            break;
        case 1:
            // 32767 is more than the whole transmit buffer holds, so no real frame can have this
            // length.
            sim::write_le16(tx_ + 2, 0x7FFF);
            break;
        case 2:
            tx_[sim::frame_magic_offset(length)] ^= 0xFF;
            break;
        default:
            sim::write_le16(tx_ + 6, static_cast<uint16_t>(sim::read_le16(tx_ + 6) + 1));
            break;
    }
}

}  // namespace glintdeck
