#pragma once
// One client's conversation with the server: its waveform settings, its error queue, and
// the reply to each command line. Replies are appended to a buffer the caller owns, so one
// client's reply costs no allocation once its buffer has grown to the largest reply.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "export/frame_snapshot.h"
#include "remote/remote_instrument.h"
#include "remote/scpi_parser.h"

namespace glintdeck {

// The value SCPI answers for a measurement that has none ("not a number").
inline constexpr std::string_view kScpiNotANumber = "9.9E37";
inline constexpr size_t kErrorQueueLength = 10;

struct ScpiSettings {
    std::string version;       // the program's, for *IDN?
    bool allow_files = false;  // :EXPort writes files on the server's own file system
};

class ScpiSession {
  public:
    ScpiSession(RemoteInstrument& instrument, const ScpiSettings& settings);

    // Executes one command line (without its line end) and appends its reply, ended by
    // "\n", to `reply`; commands that answer nothing append nothing. While a key this
    // client pressed is on its way to the mirrored screen, any command but another :KEY
    // waits, so that what the client asks next shows the key's effect: execute then does
    // nothing and returns false, unless `may_wait` is false.
    bool execute(std::string_view line, std::string& reply, bool may_wait = true);

    // Queues an error for :SYSTem:ERRor?; a full queue keeps its first entries and turns
    // the last into "Queue overflow". `detail` follows the standard text after ";".
    void push_error(ScpiError error, std::string_view detail = {});
    size_t errors_waiting() const { return error_count_; }

  private:
    void run(const ScpiCommand& command, std::string& reply);
    bool key_pending();
    bool take_frame();
    void identify(std::string& reply) const;
    void next_error(std::string& reply);
    void link(std::string& reply) const;
    void key(uint8_t code);
    void display_data(ImageFormat format, std::string& reply);
    void waveform_preamble(std::string& reply);
    void waveform_data(std::string& reply);
    void measure(MeasKind kind, WaveformSource source, std::string& reply);
    void export_file(std::string_view path);
    void marker(const ScpiCommand& command, std::string& reply);  // remote/scpi_marker.cpp

    struct QueuedError {
        ScpiError error = ScpiError::none;
        std::array<char, 48> detail{};  // nul-terminated
    };

    RemoteInstrument& instrument_;
    const ScpiSettings& settings_;
    WaveformSource source_ = WaveformSource::ch1;
    WaveformFormat format_ = WaveformFormat::ascii;
    std::array<QueuedError, kErrorQueueLength> errors_{};
    size_t error_first_ = 0;
    size_t error_count_ = 0;
    uint64_t key_ticket_ = 0;               // the last key pressed and not yet done, or 0
    std::unique_ptr<FrameSnapshot> frame_;  // the frame a query answers from
    std::string scratch_;                   // the picture or cells before they are copied
};

// Appends an IEEE 488.2 definite-length block: "#", the number of length digits, the
// length, then the bytes.
void append_definite_block(std::string& out, std::string_view bytes);

}  // namespace glintdeck
