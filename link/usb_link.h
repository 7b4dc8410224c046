#pragma once
// The link to the instrument: the request packet, the response frames and their dispatch,
// and the link thread's state machine. The owner's thread constructs the link and calls
// start, stop and attach; the window thread calls post_key; everything else runs on the
// link thread (or on a test's thread that drives the steps while no link thread runs).

#include <atomic>
#include <cstdint>
#include <thread>

#include "link/clock.h"
#include "link/exchange_tap.h"
#include "link/instrument_data.h"
#include "link/key_posting.h"
#include "link/usb_pipes.h"

namespace glintdeck {

// Link modes shown by the window's indicators.
inline constexpr int32_t kOffline = 0;
inline constexpr int32_t kOnline = 1;
inline constexpr int32_t kSynchronised = 2;

// Beside the modes: a link that is not offline but has had no valid answer for this long
// is stalled (a hung or noisy instrument keeps the mode it had, though nothing is
// mirrored).
inline constexpr uint32_t kNoAnswerStallMs = 3000;
inline bool link_stalled(int32_t link_mode, uint32_t ms_without_answer) {
    return link_mode != kOffline && ms_without_answer >= kNoAnswerStallMs;
}

// The posting rule of every key and knob: while link_mode is not offline, queue the code
// for a later request; offline, discard it. Called on the window thread, and with --keys
// on the link thread (see link/key_posting.h).
KeyPost post_key(const std::atomic<int32_t>& link_mode, KeyPosting& keys, uint8_t code);
// The same for the repeat of a held control, which is skipped while a code still waits.
KeyPost post_repeat_key(const std::atomic<int32_t>& link_mode, KeyPosting& keys, uint8_t code);

// What the link thread has done, counted for the metrics page; written by the link thread
// only (relaxed: each is a plain tally), read by any thread.
struct LinkCounters {
    std::atomic<uint64_t> exchanges{0};         // frames accepted
    std::atomic<uint64_t> keys_sent{0};         // request packets that carried a key
    std::atomic<uint64_t> synchronisations{0};  // times the link became synchronised
};

class UsbLink {
  public:
    UsbLink(UsbPipes& pipes, Clock& clock, SharedInstrument& shared, KeyPosting& keys);
    ~UsbLink();
    UsbLink(const UsbLink&) = delete;
    UsbLink& operator=(const UsbLink&) = delete;

    // Starts the link thread; `link_mode` is the window's link-mode integer and, while it
    // is set, the thread's run flag.
    void start(std::atomic<int32_t>* link_mode);
    // Clears the run flag and joins the thread, which ends after its current state.
    void stop();

    // Test entry points: one state of the machine with the given link mode.
    void attach(std::atomic<int32_t>* link_mode);
    void link_step();
    int link_state() const { return link_state_; }

    // The steps of an exchange (also called by tests directly). Results are link states
    // (link/link_protocol.h).
    // Writes one request packet: 2 written, 7 timed out, 8 failed at once.
    int send_request(uint8_t command);
    // `length` when the read pipe delivered it; otherwise -1 after less than 666 ms, else 0.
    int timed_read(uint8_t* buffer, int length);
    // Reads and checks one frame into rx_buffer: 6 valid (size_limit := its length), 4 stale,
    // 5 rejected, 3 first read timed out, 8 a read failed at once (size_limit := 0 for all
    // these). A size_limit above 8192 is treated as 8192, the room behind the first piece.
    int receive_response(int& size_limit);
    // Acts on the frame receive_response accepted (dispatching its block through
    // link/dispatch_block.h); returns the state to send from next.
    int handle_response();

    // Every accepted frame goes to `tap` before it is acted on (nullptr: none). Set before
    // start(); the tap must outlive the thread.
    void set_exchange_tap(ExchangeTap* tap) { exchange_tap_ = tap; }

    // Any thread: milliseconds of the link's clock since the last valid answer (since the
    // link started, before the first), as of the link thread's latest step.
    uint32_t ms_without_answer() const {
        return ms_without_answer_.load(std::memory_order_relaxed);
    }

    const LinkCounters& counters() const { return counters_; }
    uint16_t sequence() const { return sequence_; }
    uint16_t last_sent_sequence() const { return last_sent_sequence_; }
    const uint8_t* rx_buffer() const { return rx_buffer_; }
    uint8_t* rx_buffer() { return rx_buffer_; }

    static constexpr int kRxBufferSize = 128 + 8192;

  private:
    void run();
    int next_state(int state);
    int read_response_after_wait();
    void raise_to_online();
    void set_link_mode(int32_t mode);
    int32_t link_mode_value() const;
    uint32_t elapsed_since(uint32_t start_ms);
    void dispatch_frame_block();

    UsbPipes& pipes_;
    Clock& clock_;
    SharedInstrument& shared_;
    KeyPosting& keys_;
    // The window's link-mode integer and the thread's run flag: stored by start/attach and
    // cleared by stop (release), loaded by the link thread (acquire). The pointee is written
    // only by the link thread and read by the window thread.
    std::atomic<std::atomic<int32_t>*> link_mode_{nullptr};
    std::thread thread_;                   // started and joined by the owner's thread
    ExchangeTap* exchange_tap_ = nullptr;  // set before the thread starts
    LinkCounters counters_;

    // Link-thread state: owned by the link thread (by the test's thread when it calls the
    // steps directly); read by others only while the thread is stopped.
    int link_state_ = 0;
    uint16_t sequence_ = 0;
    uint16_t last_sent_sequence_ = 0;
    uint8_t key_code_ = 0;     // the code taken last, carried in every packet
    uint8_t key_pending_ = 0;  // the next packet is to act on key_code_
    uint8_t packet_[128] = {};
    uint8_t rx_buffer_[kRxBufferSize] = {};       // reused for every frame, never cleared
    bool answer_clock_started_ = false;           // last_answer_ms_ holds a tick
    uint32_t last_answer_ms_ = 0;                 // the clock's tick at the last valid answer
    std::atomic<uint32_t> ms_without_answer_{0};  // written by the link thread only
};

}  // namespace glintdeck
