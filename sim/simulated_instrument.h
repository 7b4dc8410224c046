#pragma once
// glintdeck's built-in KR-730: a model of the instrument behind the two pipe calls. It
// checks every request, acts on the key a request carries, and answers with the frames a
// real instrument sends: "K" and its state record after a greeting, a key or a change of
// its state; otherwise the next block of its data rotation ("<"): live samples, spectrum
// input, a frozen record, stored waveforms, or its state record while stopped.
//
// Faults can be switched on and off from any thread while the link thread talks to it:
// unplugged (every call fails at once), stalled (every call blocks for its timeout) and
// noisy (every frame arrives with a damaged marker, length, magic or sequence).

#include <atomic>
#include <cstdint>

#include "link/clock.h"
#include "link/instrument_data.h"
#include "link/state_record.h"
#include "link/thread_annotations.h"
#include "link/usb_pipes.h"
#include "sim/acquisition.h"
#include "sim/glitches.h"
#include "sim/instrument_model.h"
#include "sim/wire_format.h"

namespace glintdeck {

class SimulatedInstrument : public UsbPipes {
  public:
    // `text_set`: the menus' language at power-on (0 Chinese, 1 English).
    SimulatedInstrument(uint64_t seed, Clock& clock, uint8_t text_set = 0);

    int pipe_write(int pipe, const uint8_t* buffer, int length, int timeout_ms) override;
    int pipe_read(int pipe, uint8_t* buffer, int length, int timeout_ms) override;

    void set_unplugged(bool unplugged) { unplugged_.store(unplugged, std::memory_order_release); }
    void set_stalled(bool stalled) { stalled_.store(stalled, std::memory_order_release); }
    void set_noisy(bool noisy) { noisy_.store(noisy, std::memory_order_release); }
    // Cable back in: all faults cleared. The instrument keeps its settings, as a real one
    // does when only the cable was pulled.
    void plug_in();
    // A fault in the signal at a moment of this instrument's clock (sim/glitches.h); any
    // thread. False when the schedule is full or the channel is not 1 or 2.
    bool schedule_glitch(const sim::Glitch& glitch) EXCLUDES(mutex_);
    // Glitches that have gone into a frame so far.
    uint32_t glitches_applied() const EXCLUDES(mutex_);

    // For tests and the demo window: a copy of the settings as the next record will say.
    StateRecord state() const EXCLUDES(mutex_);
    uint32_t exchanges() const { return exchanges_.load(std::memory_order_acquire); }

    static constexpr int kTxCapacity = 8 + 8192;

  private:
    bool fault_blocks(int timeout_ms);
    void answer(const sim::Request& request) REQUIRES(mutex_);
    void answer_poll(uint16_t sequence) REQUIRES(mutex_);
    void answer_running(uint16_t sequence) REQUIRES(mutex_);
    void send_record(uint8_t kind, uint16_t sequence) REQUIRES(mutex_);
    void send_pending_block(uint16_t sequence) REQUIRES(mutex_);
    void send_samples(uint8_t kind, uint16_t sequence) REQUIRES(mutex_);
    void send(uint8_t kind, uint8_t block, const uint8_t* payload, int length, uint16_t sequence)
        REQUIRES(mutex_);
    void damage_frame() REQUIRES(mutex_);
    bool record_changed() const REQUIRES(mutex_);
    void queue_filled_slots() REQUIRES(mutex_);

    Clock& clock_;
    // Fault switches: set by any thread (release), read by the link thread (acquire).
    std::atomic<bool> unplugged_{false};
    std::atomic<bool> stalled_{false};
    std::atomic<bool> noisy_{false};
    std::atomic<uint32_t> exchanges_{0};  // well-formed requests received (release)

    // Everything below is shared by the link thread (the pipe calls) and state().
    mutable Mutex mutex_;
    sim::InstrumentModel model_ GUARDED_BY(mutex_);
    sim::Acquisition acquisition_ GUARDED_BY(mutex_);
    sim::GlitchSchedule glitches_ GUARDED_BY(mutex_);
    uint32_t pending_blocks_ GUARDED_BY(mutex_) = 0;  // bit b: block b still to be sent
    uint32_t frame_ GUARDED_BY(mutex_) = 0;  // acquisitions made; keys the deterministic noise
    uint32_t damage_turn_ GUARDED_BY(mutex_) = 0;
    bool spectrum_turn_ GUARDED_BY(mutex_) = false;
    uint8_t ch1_[kSampleRecordSize] GUARDED_BY(mutex_) = {};
    uint8_t ch2_[kSampleRecordSize] GUARDED_BY(mutex_) = {};
    uint8_t spectrum_[kSpectrumInputSize] GUARDED_BY(mutex_) = {};
    uint8_t payload_[1024] GUARDED_BY(mutex_) = {};
    uint8_t last_record_[kStateRecordSize] GUARDED_BY(mutex_) = {};
    uint8_t tx_[kTxCapacity] GUARDED_BY(mutex_) = {};
    int tx_size_ GUARDED_BY(mutex_) = 0;  // bytes of the answer waiting to be read
    int tx_read_ GUARDED_BY(mutex_) = 0;  // bytes of it already read
};

}  // namespace glintdeck
