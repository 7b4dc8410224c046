/*
 * Turns a response frame in the receive buffer into shared instrument data and flags for the
 * engine. handle_response first hands the frame to the exchange tap, then decides from its kind
 * and the link mode whether to store it and which state follows. Storing copies the payload under
 * the shared lock and raises the flags afterwards with release order, so a thread that sees a flag
 * through an acquire load also finds the data behind it.
 */
#include "link/dispatch_block.h"

#include <cstring>
#include <mutex>

#include "link/link_protocol.h"
#include "link/usb_link.h"
#include "link/wire_bytes.h"

namespace glintdeck {

namespace {

// The two values share no bits, so both can stand in one view flag: block 7 followed by block 9
// leaves at least 0xF1. Blocks 4, 5 and 6 set their channel's flag back to 0.
constexpr uint8_t kViewMappingOn = 1;
constexpr uint8_t kViewMappingOff = 0xF0;

void copy_sample_pair(InstrumentData& data, const uint8_t* payload) {
    std::memcpy(data.ch1_samples, payload, kSampleRecordSize);
    std::memcpy(data.ch2_samples, payload + kSampleRecordSize, kSampleRecordSize);
}

// Copies the block's fixed number of bytes into its store. Returns false for a block
// number that carries nothing.
bool store_block(InstrumentData& data, uint8_t block, const uint8_t* payload) {
    // The copy sizes depend on the block number alone, so the payload must be readable for the
    // full record even when the frame was shorter.
    if (block == 4) {
        std::memcpy(data.ch1_samples, payload, kSampleRecordSize);
    } else if (block == 5) {
        std::memcpy(data.ch2_samples, payload, kSampleRecordSize);
    } else if (block == 6 || block == 7) {
        copy_sample_pair(data, payload);
    } else if (block == 8) {
        std::memcpy(data.spectrum_input, payload, kSpectrumInputSize);
    } else if (block == 9) {
        decode_state_record(data.state, data.meas_changed, payload);
    } else if (block >= 10 && block <= 19) {
        // Blocks 10 to 19 fill stored records 0 to 9 of channel 1, and 20 to 29 those of channel
        // 2, so block 23 goes to stored_ch2[3].
        std::memcpy(data.stored_ch1[block - 10], payload, kStoredRecordSize);
    } else if (block >= 20 && block <= 29) {
        std::memcpy(data.stored_ch2[block - 20], payload, kStoredRecordSize);
    } else {
        return false;
    }
    return true;
}

// The block's own flags, raised after the store is written.
void raise_own_flags(EngineFlags& f, uint8_t block) {
    constexpr auto rel = std::memory_order_release;
    switch (block) {
        case 4:
            f.new_waveform.store(1, rel);
            f.ch1_view_flag.store(0, rel);
            break;
        case 5:
            f.new_waveform.store(1, rel);
            f.ch2_view_flag.store(0, rel);
            break;
        case 6:
            f.new_waveform.store(1, rel);
            f.ch1_view_flag.store(0, rel);
            f.ch2_view_flag.store(0, rel);
            break;
        case 7:  // a picture that is not to follow later setting changes
            f.new_waveform.store(1, rel);
            f.ch1_view_flag.fetch_or(kViewMappingOff, rel);
            f.ch2_view_flag.fetch_or(kViewMappingOff, rel);
            break;
        case 8:
            f.new_waveform.store(1, rel);
            f.fft_view_flag.store(0, rel);
            break;
        case 9:  // samples that came before these settings now follow them
            f.ch1_view_flag.fetch_or(kViewMappingOn, rel);
            f.ch2_view_flag.fetch_or(kViewMappingOn, rel);
            f.fft_view_flag.fetch_or(kViewMappingOn, rel);
            f.state_arrived.store(1, rel);
            break;
        default:
            break;
    }
}

}  // namespace

void raise_dispatch_flags(EngineFlags& flags, uint8_t block) {
    raise_own_flags(flags, block);
    flags.full_redraw.store(1, std::memory_order_release);
    // Raised last, so a reader that acquires new_data also sees full_redraw and the block's own
    // flags.
    flags.new_data.store(1, std::memory_order_release);
}

void dispatch_block(SharedInstrument& shared, uint8_t block, const uint8_t* payload) {
    bool stored;
    {
        MutexLock hold(shared.lock);
        stored = store_block(shared.data, block, payload);
        // Counted while the lock is held, so a thread holding the lock sees a count that agrees
        // with the record.
        if (block == 9) shared.state_records.fetch_add(1, std::memory_order_release);
    }
    if (stored && block >= 4 && block <= 8)
        shared.sample_blocks.fetch_add(1, std::memory_order_release);
    raise_dispatch_flags(shared.flags, block);
}

void UsbLink::dispatch_frame_block() {
    const uint8_t block = rx_buffer_[1];
    if (block >= 4 && block <= 29) {
        dispatch_block(shared_, block, rx_buffer_ + kFrameHeaderSize);
    } else {
        // Block numbers outside 4 to 29 store nothing but still ask for a full redraw.
        raise_dispatch_flags(shared_.flags, block);
    }
}

int UsbLink::handle_response() {
    const uint8_t kind = rx_buffer_[0];
    counters_.exchanges.fetch_add(1, std::memory_order_relaxed);
    // The tap runs before the mode can change below, so it records the mode this frame is handled
    // in, which a replay needs to reach the same decision.
    if (exchange_tap_ != nullptr) {
        const int len = read_le16(rx_buffer_ + 2);
        exchange_tap_->take_exchange(rx_buffer_, kFramePiece + frame_rest_length(len),
                                     link_mode_value(), clock_.tick_ms());
    }
    const bool synchronised = link_mode_value() == kSynchronised;
    if (kind == kKindSynchronising) {
        dispatch_frame_block();
        // Counts only the change into synchronised mode; a synchronising frame that arrives in
        // that mode is stored but not counted.
        if (!synchronised) counters_.synchronisations.fetch_add(1, std::memory_order_relaxed);
        set_link_mode(kSynchronised);
        return kStatePoll;
    }
    if (synchronised) {
        // Other kinds are dropped here without leaving synchronised mode, and polling goes on.
        if (kind == kKindData) dispatch_frame_block();
        return kStatePoll;
    }
    set_link_mode(kOnline);  // data without synchronisation are not stored: greet again
    return kStateGreet;
}

}  // namespace glintdeck
