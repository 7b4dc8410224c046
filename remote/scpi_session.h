#pragma once
// One client's conversation with the server: its waveform settings, its error queue, and
// the reply to each command line. A line may hold several commands (";"); their answers
// form one reply, joined by ";". Replies are appended to a buffer the caller owns, so one
// client's reply costs no allocation once its buffers have grown to the largest reply.
//
// A setting by value is reached through the path planner, one key at a time: execute
// presses a key and returns false, and each later call looks whether the key's answer has
// been mirrored, reads the state record and presses the next, until the setting holds.
// The calls never block, so the server's thread serves the other clients meanwhile.

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "export/frame_snapshot.h"
#include "planner/path_planner.h"
#include "remote/remote_instrument.h"
#include "remote/scpi_parser.h"

namespace glintdeck {

// The value SCPI answers for a measurement that has none ("not a number").
inline constexpr std::string_view kScpiNotANumber = "9.9E37";
inline constexpr size_t kErrorQueueLength = 10;

struct ScpiSettings {
    std::string version;         // the program's, for *IDN?
    bool allow_files = false;    // :EXPort writes files on the server's own file system,
    std::string files_folder{};  // inside this folder only
    // A setting's path: the longest one key may take to be mirrored, and the whole path.
    int plan_key_limit_ms = 2000;
    int plan_time_limit_ms = 60000;
};

class ScpiSession {
  public:
    ScpiSession(RemoteInstrument& instrument, const ScpiSettings& settings);

    // Executes one command line (without its line end) and appends its reply, ended by
    // "\n", to `reply`; commands that answer nothing append nothing. While a key this
    // client pressed is on its way to the mirrored screen, any command but another :KEY
    // waits, so that what the client asks next shows the key's effect: execute then
    // returns false, unless `may_wait` is false. While a setting's path is under way it
    // returns false too, whatever `may_wait` says (the path has its own bounds). A line
    // that returned false must be passed again, unchanged and in the same buffer.
    bool execute(std::string_view line, std::string& reply, bool may_wait = true);

    // Queues an error for :SYSTem:ERRor?; a full queue keeps its first entries and turns
    // the last into "Queue overflow". `detail` follows the standard text after ";".
    void push_error(ScpiError error, std::string_view detail = {});
    size_t errors_waiting() const { return error_count_; }

    // Keys the paths of this connection pressed, for diagnostics and the figures.
    uint64_t plan_keys() const { return plan_keys_total_; }

  private:
    using Clock = std::chrono::steady_clock;
    // The line being executed, kept across calls that return false.
    struct LineState {
        bool active = false;
        size_t offset = 0;  // of the next program unit
        HeaderPath path;
        int answers = 0;
    };

    bool run_units(std::string_view line, bool may_wait);
    bool run_watch_unit(std::string_view unit);
    void run(const ScpiCommand& command, std::string& reply);
    bool plan_busy();
    void start_goal(const Goal& goal);
    void start_action(Action action);
    void start_plan(PlanStart start);
    void step_plan(const StateRecord& state);
    void end_plan(ScpiError error, std::string_view detail);
    bool take_state();
    void setting(const ScpiCommand& command, std::string& reply);
    void action(const ScpiCommand& command);
    void channel_setup(int channel, std::string& reply);
    void timebase_setup(std::string& reply);
    void system_setup(const ScpiCommand& command, std::string& reply);
    void restore_setup(const StateRecord& saved);
    void waveform_points(const ScpiCommand& command, std::string& reply);
    bool key_pending();
    bool take_frame();
    void identify(std::string& reply) const;
    void next_error(std::string& reply);
    void link(std::string& reply) const;
    void key(uint8_t code);
    void display_data(ImageFormat format, ImagePalette palette, std::string& reply);
    void waveform_preamble(std::string& reply);
    void waveform_data(std::string& reply);
    void measure(MeasKind kind, WaveformSource source, std::string& reply);
    void export_file(std::string_view path, bool overwrite);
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
    std::string pending_;                   // the answers of the line so far
    LineState line_;
    StateRecord state_;  // the record a query or a path step reads

    // The path under way: the planner, the key it waits for, and its deadlines. A setup
    // being restored queues its goals and runs them one after the other.
    PathPlanner planner_;
    uint64_t plan_ticket_ = 0;
    Clock::time_point plan_key_deadline_{};
    Clock::time_point plan_deadline_{};
    std::array<Goal, 24> queued_goals_{};
    size_t queued_count_ = 0;
    size_t queued_next_ = 0;
    uint64_t plan_keys_total_ = 0;
    bool points_mode_raw_ = false;  // :WAV:POIN:MODE, echoed; the columns are the same
};

// Appends an IEEE 488.2 definite-length block as the common scope family writes it: "#8",
// the length in eight digits, then the bytes.
void append_definite_block(std::string& out, std::string_view bytes);

}  // namespace glintdeck
