/*
 * Turns the program's arguments into a CommandLine, or into an error action with a message. The
 * arguments are walked from left to right: each is split at its equals sign and handed to the
 * parser, which stores the result and may consume the next argument as the value. The first
 * failure, or a request for help or the version, ends the walk. Rules about several options
 * together are checked once after the walk, so they do not depend on the order in which the
 * options were typed. That last step also settles which action the program runs.
 */
#include "app/wiring/command_line.h"

#include <sys/stat.h>

#include <charconv>
#include <iterator>

#include "app/output/same_file.h"

namespace glintdeck {

namespace {

// The state of one parse. The result grows in out, while the flags beside it remember that an
// option was typed where the stored value cannot show it.
struct Parser {
    // A view only: the caller's arguments must outlive the parser.
    std::span<const std::string_view> args;
    // Index of the first argument not yet read. Both parse_command_line() and value() move it on,
    // so an argument used as a value is not read again as an option.
    size_t next = 0;
    CommandLine out;
    // Kept apart from session.source, which does not show whether an option chose it.
    bool source_given = false;
    // A typed --wait 2 equals the default, so the seconds alone cannot tell whether the option was
    // given.
    bool wait_given = false;
    // Turned into an action only in check_combination(), when the other options are known.
    bool headless = false;
    // As with --wait: a typed 60 equals the default.
    bool listen_idle_given = false;

    // Returns false so that a caller can record the error and leave in one statement. The false
    // travels up to parse_command_line(), which stops there, so the first error is the one
    // reported.
    bool fail(std::string message) {
        out.action = CommandLine::Action::error;
        out.error = std::move(message);
        return false;
    }

    // The option's value: after "=" or the next argument.
    std::optional<std::string_view> value(std::string_view name,
                                          std::optional<std::string_view> inline_value) {
        // An inline value wins even when it is empty, and the next argument stays unread:
        // --record= comes back as an empty text, which the caller refuses.
        if (inline_value) return inline_value;
        if (next >= args.size()) {
            fail("option " + std::string(name) + " needs a value");
            return std::nullopt;
        }
        // Taken as it stands, even with a leading dash: --snapshot - relies on that.
        return args[next++];
    }

    // The sources exclude each other, and the same one given twice is refused as well.
    bool set_source(PipeSource source, std::string_view name) {
        if (source_given)
            return fail("only one of --demo, --replay and --usb may be given (" +
                        std::string(name) + ")");
        source_given = true;
        out.session.source = source;
        return true;
    }

    // Reads one option and its value into out. False means that fail() has already stored the
    // message.
    bool option(std::string_view name, std::optional<std::string_view> inline_value);
    bool watch_option(std::string_view name, std::optional<std::string_view> inline_value,
                      bool takes_value);
    // Checks the rules between options and settles out.action; it needs every option to have been
    // read.
    bool check_combination();
};

// A number from 0 to `max` in plain decimal ("2", "0.5", ".25"): no sign, exponent,
// hexadecimal, inf or nan.
std::optional<double> parse_number(std::string_view text, double max) {
    // Letters and signs are refused before the conversion, because from_chars would accept "-1",
    // "inf" and "nan". At least one digit is required, so a lone "." is refused too.
    const bool decimal = !text.empty() && text.find_first_not_of("0123456789.") == text.npos &&
                         text.find_first_of("0123456789") != text.npos;
    if (!decimal) return std::nullopt;
    double v = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    // The whole text must be used up: "1.2.3" passes the character test, but the conversion stops
    // at the second point. A value too large for a double comes back as an error code. No lower
    // bound is needed, as a minus sign cannot get this far.
    if (ec != std::errc() || end != text.data() + text.size() || v > max) return std::nullopt;
    return v;
}

// stat() follows symbolic links, so a link to a folder counts as one. A path that is missing or
// cannot be examined gives false.
bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Shared by --wait, --at and --listen-idle, whose messages spell out the upper limit as a number:
// change them together with the constant.
std::optional<double> parse_seconds(std::string_view text) {
    return parse_number(text, kMaxWaitSeconds);
}

// Zero is a valid factor and means as fast as possible.
std::optional<double> parse_replay_speed(std::string_view text) {
    return parse_number(text, kMaxReplaySpeed);
}

// Handles the options that is_watch_option() recognises: the value is fetched by the same rules as
// for the others, then apply_watch_option() does the storing.
bool Parser::watch_option(std::string_view name, std::optional<std::string_view> inline_value,
                          bool takes_value) {
    if (!takes_value && inline_value)
        return fail("option " + std::string(name) + " takes no value");
    // Starts as an empty text, not as no value: a plain switch then goes on with an empty value,
    // and no value can only mean that value() failed and has stored its message.
    std::optional<std::string_view> v = std::string_view();
    if (takes_value) v = value(name, inline_value);
    if (!v) return false;
    if (takes_value && v->empty()) return fail("option " + std::string(name) + " needs a value");
    const std::string problem = apply_watch_option(out.watch, name, *v);
    // An empty problem is success; otherwise fail() stores the text and supplies the false.
    return problem.empty() || fail(problem);
}

bool Parser::option(std::string_view name, std::optional<std::string_view> inline_value) {
    // Asked first, since the names of the watch options are not in the list below. The call also
    // reports, through its second argument, whether the option takes a value.
    if (bool watch_value = false; is_watch_option(name, watch_value))
        return watch_option(name, inline_value, watch_value);
    // A new option with a value needs its name here and a branch below. Without the name it is
    // answered as unknown; without the branch it falls into the last else and is read as a key
    // list.
    const bool takes_value =
        name == "--replay" || name == "--record" || name == "--usb" || name == "--snapshot" ||
        name == "--wait" || name == "--keys" || name == "--replay-speed" || name == "--export" ||
        name == "--export-frames" || name == "--log-measurements" || name == "--scale" ||
        name == "--lang" || name == "--history" || name == "--at" || name == "--listen" ||
        name == "--http" || name == "--listen-allow-files" || name == "--listen-idle" ||
        name == "--demo-fault";
    if (!takes_value && inline_value)
        return fail("option " + std::string(name) + " takes no value");
    // The comma expression stores the action and returns true; parse_command_line() sees the
    // action and reads no further.
    if (name == "--help") return out.action = CommandLine::Action::help, true;
    if (name == "--version") return out.action = CommandLine::Action::version, true;
    if (name == "--demo") return set_source(PipeSource::demo, name);
    if (name == "--headless") return headless = true, true;
    if (name == "--http-control") return out.http_control = true, true;
    // The valueless options have all returned by now, so a name not in the list is unknown.
    if (!takes_value) return fail("unknown option " + std::string(name) + " (see --help)");
    const auto v = value(name, inline_value);
    // value() has already stored the error.
    if (!v) return false;
    // Catches both --record= and an empty argument after --record.
    if (v->empty()) return fail("option " + std::string(name) + " needs a value");
    if (name == "--replay") {
        // The source is claimed first, so a refused second source leaves the stored path as it
        // was.
        if (!set_source(PipeSource::replay, name)) return false;
        out.session.replay_path = std::string(*v);
    } else if (name == "--record") {
        out.session.record_path = std::string(*v);
    } else if (name == "--usb") {
        // The id is read before the source is claimed, so a malformed id is reported as such even
        // when another source was given.
        const auto id = parse_usb_id(*v);
        if (!id)
            return fail("--usb wants VID:PID in hexadecimal, like 1a2b:3c4d, not " +
                        std::string(*v));
        if (!set_source(PipeSource::usb, name)) return false;
        out.session.usb_id = id;
    } else if (name == "--snapshot") {
        out.snapshot_path = std::string(*v);
    } else if (name == "--export") {
        out.export_path = std::string(*v);
    } else if (name == "--export-frames") {
        out.export_frames_path = std::string(*v);
    } else if (name == "--log-measurements") {
        out.log_measurements_path = std::string(*v);
    } else if (name == "--scale") {
        // Only these four one-character texts pass, which is what lets a single character be
        // converted below: "3" gives '3' - '0' = 3, while "03" is refused.
        if (*v != "1" && *v != "2" && *v != "3" && *v != "4")
            return fail("--scale wants 1, 2, 3 or 4, not " + std::string(*v));
        out.scale = (*v)[0] - '0';
    } else if (name == "--lang") {
        if (*v != "zh" && *v != "en") return fail("--lang wants zh or en, not " + std::string(*v));
        out.language = std::string(*v);
    } else if (name == "--listen") {
        std::string error;
        out.listen = parse_listen_address(*v, error);
        // The parser of the address supplies the message.
        if (!out.listen) return fail(error);
    } else if (name == "--listen-allow-files") {
        // Whether the folder exists is checked later, in check_combination().
        out.listen_allow_files = true;
        out.listen_files_folder = std::string(*v);
    } else if (name == "--listen-idle") {
        const auto seconds = parse_seconds(*v);
        // parse_seconds() accepts anything from 0, so the lower bound is tested here: 0.05 is
        // refused, 0.1 passes.
        if (!seconds || *seconds < 0.1)
            return fail("--listen-idle wants seconds from 0.1 to 86400, not " + std::string(*v));
        out.listen_idle_seconds = *seconds;
        listen_idle_given = true;
    } else if (name == "--demo-fault") {
        std::string error;
        if (!parse_fault_schedule(*v, out.session.demo_faults, error))
            return fail("--demo-fault: " + error);
    } else if (name == "--http") {
        std::string error;
        out.http = parse_listen_address(*v, error, "--http");
        if (!out.http) return fail(error);
    } else if (name == "--wait") {
        const auto seconds = parse_seconds(*v);
        if (!seconds) return fail("--wait wants seconds from 0 to 86400, not " + std::string(*v));
        out.wait_seconds = *seconds;
        wait_given = true;
    } else if (name == "--replay-speed") {
        const auto factor = parse_replay_speed(*v);
        if (!factor)
            return fail("--replay-speed wants a factor from 0 (as fast as possible) to " +
                        std::to_string(static_cast<int>(kMaxReplaySpeed)) + ", not " +
                        std::string(*v));
        out.session.replay_speed = *factor;
    } else if (name == "--history") {
        const auto minutes = parse_number(*v, kMaxHistoryMinutes);
        // Zero is accepted and keeps no history. The limit in the message is written by hand and
        // has to follow the constant.
        if (!minutes)
            return fail("--history wants minutes from 0 (keep none) to 1440, not " +
                        std::string(*v));
        out.session.history_minutes = *minutes;
    } else if (name == "--at") {
        const auto seconds = parse_seconds(*v);
        if (!seconds)
            return fail("--at wants seconds from 0 to 86400 into the capture, not " +
                        std::string(*v));
        out.session.at_seconds = *seconds;
    } else {  // --keys
        const auto keys = parse_key_list(*v);
        if (!keys)
            return fail("--keys wants key codes 0..255 separated by commas, not " +
                        std::string(*v));
        // Assigned, not appended: --keys 1 --keys 2 leaves only key 2.
        out.session.keys = *keys;
    }
    return true;
}

// The order matters: the action is settled first, because many of the checks after it read it. The
// first broken rule ends the checks.
bool Parser::check_combination() {
    if (out.action == CommandLine::Action::help || out.action == CommandLine::Action::version)
        return true;
    // A replayed recording ends by itself, so its logs need no window either.
    const bool logs = !out.export_frames_path.empty() || !out.log_measurements_path.empty();
    // Either option saves once and ends the program, so neither fits a run that lasts until a
    // signal.
    const bool one_shot = !out.snapshot_path.empty() || !out.export_path.empty();
    if (headless && one_shot)
        return fail("--headless runs until a signal; --snapshot and --export save once and exit");
    // Tested before the other case, so --headless with --replay and a log stays headless. When
    // neither case applies, the action keeps the value it had.
    if (headless) {
        out.action = CommandLine::Action::headless;
    } else if (one_shot ||
               ((logs || out.watch.any()) && out.session.source == PipeSource::replay)) {
        // Covers every run without a window that ends by itself, not just --snapshot. With
        // --replay a.pcap --log-measurements m.csv the action is snapshot though snapshot_path is
        // empty; the same log with --demo does not select it.
        out.action = CommandLine::Action::snapshot;
    }
    // This also refuses a replay that only writes logs or watches, as its action is snapshot too.
    if (out.listen && out.action == CommandLine::Action::snapshot)
        return fail("--listen serves the window or --headless, not a snapshot or export");
    if (out.listen_allow_files && !out.listen)
        return fail("--listen-allow-files applies to --listen only");
    if (listen_idle_given && !out.listen) return fail("--listen-idle applies to --listen only");
    // Reached only with --listen given, so the file system is not asked about a folder that would
    // be refused anyway.
    if (out.listen_allow_files && !is_folder(out.listen_files_folder))
        return fail("--listen-allow-files wants a folder for :EXPort, not " +
                    out.listen_files_folder);
    if (out.session.demo_faults.count > 0 && out.session.source != PipeSource::demo)
        return fail("--demo-fault applies to --demo only");
    // Two streams on one standard output would mix and spoil both.
    if (out.session.record_path == "-" && out.snapshot_path == kSnapshotToStdout)
        return fail("--record - and --snapshot - both write standard output");
    if (out.http && out.action == CommandLine::Action::snapshot)
        return fail("--http serves the window or --headless, not a snapshot or export");
    if (out.http_control && !out.http) return fail("--http-control applies to --http only");
    // The action is tested, not the paths, so a replay that only writes logs gets past this and is
    // refused by the next check with its own reason.
    if (wait_given && out.action != CommandLine::Action::snapshot)
        return fail("--wait applies to --snapshot and --export only");
    if (wait_given && out.session.source == PipeSource::replay)
        return fail(
            "--wait does not apply to --replay: the snapshot follows the end of the capture");
    if (!out.session.keys.empty() && out.session.source == PipeSource::replay)
        return fail(
            "--keys does not apply to --replay: a capture holds the answers to its own keys");
    if (out.session.replay_speed && out.session.source != PipeSource::replay)
        return fail("--replay-speed applies to --replay only");
    // True for the snapshot action alone; a --headless run gets false here and is told apart by
    // out.action.
    out.session.headless = out.action == CommandLine::Action::snapshot;
    // The history length is passed along because the watch options are checked against it; an
    // empty answer means no objection.
    if (const std::string bad = check_watch_options(out.watch, out.session.history_minutes);
        !bad.empty())
        return fail(bad);
    // A catch includes seconds of history before the failing frame, so with a catch folder the
    // history is needed even when no window shows it.
    out.session.history_without_window = !out.watch.settings.catch_dir.empty();
    // The path is tested, not the action, since a replay that only writes logs has the snapshot
    // action but no picture to save.
    if (out.session.at_seconds &&
        (out.session.source != PipeSource::replay || out.snapshot_path.empty()))
        return fail("--at applies to --replay with --snapshot: the picture of that moment");
    if (out.session.at_seconds && !out.export_path.empty())
        return fail("--at does not apply to --export: the history window exports a moment's data");
    // Compared as files, not as spellings: ./s.pcap, a symlink or a hard link to the
    // source would otherwise be overwritten.
    const std::string& record = out.session.record_path;
    // The loop below would find this pair and the next one too; testing them first gives a message
    // that names both options.
    if (!record.empty() && !out.session.replay_path.empty() &&
        same_file(record, out.session.replay_path))
        return fail("--record and --replay name the same file");
    if (!record.empty() && !out.snapshot_path.empty() && same_file(record, out.snapshot_path))
        return fail("--record and --snapshot name the same file");
    // Every file the program may be told to write. A new output option belongs in this list, or
    // its file is not compared with the others.
    const std::string* outputs[] = {&out.snapshot_path, &out.export_path, &out.export_frames_path,
                                    &out.log_measurements_path, &record};
    // Each pair is compared once, as j starts after i: five outputs make at most ten comparisons.
    // An empty path means the option was not given and is skipped on either side.
    for (size_t i = 0; i < std::size(outputs); ++i) {
        if (outputs[i]->empty()) continue;
        for (size_t j = i + 1; j < std::size(outputs); ++j) {
            if (!outputs[j]->empty() && same_file(*outputs[i], *outputs[j]))
                return fail("two options write the same file " + *outputs[i]);
        }
        // Writing to the capture would destroy the recording that is being replayed.
        if (!out.session.replay_path.empty() && same_file(*outputs[i], out.session.replay_path))
            return fail("an output file is the --replay capture " + *outputs[i]);
    }
    return true;
}

}  // namespace

// Reads codes from 0 to 255 separated by commas; one bad item refuses the whole list. For "5,15"
// the first comma is at 1, so the item is "5" and start becomes 2; no comma follows, the item is
// "15", and {5, 15} is returned.
std::optional<std::vector<uint8_t>> parse_key_list(std::string_view text) {
    std::vector<uint8_t> keys;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // An empty item covers an empty text, "1,,2" and a trailing comma. Spaces and signs fail
        // the conversion, "5x" leaves a character unread, and 300 is converted but is out of
        // range. The test keeps the cast to one byte from cutting a value short.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || value > 255)
            return std::nullopt;
        keys.push_back(static_cast<uint8_t>(value));
        if (comma == std::string_view::npos) return keys;
        // After a trailing comma start equals the length, which substr() allows: it gives an empty
        // item, refused on the next round.
        start = comma + 1;
    }
}

// The arguments must come without the program's name, which would be refused as an unexpected
// argument. The caller learns of a failure from the action in the result, with the message beside
// it.
CommandLine parse_command_line(std::span<const std::string_view> args) {
    Parser p;
    p.args = args;
    // The index is read afresh on each round because option() may have moved it past a value.
    while (p.next < args.size()) {
        const std::string_view arg = args[p.next++];
        if (!arg.starts_with("--")) {
            p.fail("unexpected argument " + std::string(arg) + " (see --help)");
            return p.out;
        }
        // Split at the first equals sign, so a value may hold more of them: --record=a=b.pcap
        // gives the name --record and the value a=b.pcap. Without one, the whole argument is the
        // name.
        const size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const auto inline_value =
            eq == std::string_view::npos ? std::nullopt : std::optional(arg.substr(eq + 1));
        if (!p.option(name, inline_value)) return p.out;
        // Nothing after --help or --version is read: --help --bogus shows the help, while --bogus
        // --help is an error.
        if (p.out.action == CommandLine::Action::help ||
            p.out.action == CommandLine::Action::version)
            return p.out;
    }
    // The returned bool is not needed, since a failure is already stored in the action and the
    // message.
    p.check_combination();
    return p.out;
}

// Ranges and defaults are written out by hand here, such as 1..4 for --scale and 0..255 for
// --keys, so a change to a check above needs the same change in this text.
std::string usage_text() {
    return "Usage: glintdeck [OPTION]...\n"
           "The front panel of a KR-730 oscilloscope: its screen mirrored live, its keys and\n"
           "knobs, saving and printing the screen, its waveforms as data (CSV, sigrok).\n"
           "\n"
           "  --demo             use the built-in simulated KR-730 instead of USB\n"
           "  --demo-fault SCHEDULE\n"
           "                     with --demo: make the simulator fail on purpose, FAULT@SECONDS\n"
           "                     after the start, comma-separated (unplug, stall, noise,\n"
           "                     glitch, plug): stall@5,plug@12\n"
           "  --replay FILE      play the instrument's answers from a capture instead of USB\n"
           "  --replay-speed FACTOR\n"
           "                     replay FACTOR times as fast as recorded; 0 as fast as\n"
           "                     possible (default 1 in the window, 0 with --snapshot)\n"
           "  --record FILE      also write every pipe call to a capture FILE (not the\n"
           "                     --replay or --snapshot file), which replaces FILE when the\n"
           "                     recording ends; a full disk ends it at its last whole\n"
           "                     record; FILE - writes to standard output as it goes\n"
           "  --usb VID:PID      take the USB device with this id (hexadecimal)\n"
           "  --snapshot FILE    no window: mirror the screen, save it to FILE (.bmp .jpg\n"
           "                     .gif .png) and exit; FILE is checked before the link\n"
           "                     starts; FILE - writes PNG to standard output\n"
           "  --scale N          save pictures N times as large (1..4, every pixel an N x N\n"
           "                     block): --snapshot, and in the window the save dialog's\n"
           "                     first choice, copy (Ctrl+C) and quick save (Ctrl+Shift+S)\n"
           "  --export FILE      no window: mirror, write the last frame's waveform to FILE\n"
           "                     (.csv or .sr, a sigrok session) and exit; with --snapshot,\n"
           "                     of the same moment\n"
           "  --export-frames FILE.csv  write every new waveform to one CSV, a block of\n"
           "                     rows per frame (with --replay: no window, to the end)\n"
           "  --log-measurements FILE.csv  one CSV row of measurements per new waveform\n"
           "                     (with --replay: no window, to the end)\n"
           "  --at SECONDS       with --replay and --snapshot: save the screen as it was\n"
           "                     SECONDS after the capture began, not at its end\n"
           "  --history MINUTES  keep the last MINUTES of the screen for the history window\n"
           "                     (Ctrl+H; default 10, 0 keeps none, at most 256 MB of memory)\n"
           "  --wait SECONDS     with --snapshot or --export on a live source: mirror this\n"
           "                     long before saving, counted from the start or from the last\n"
           "                     key of --keys (default 2, decimal); the instrument must\n"
           "                     answer within it (within 10 s with --wait 0 or --keys)\n"
           "  --keys LIST        key codes 0..255, comma-separated, posted one per exchange\n"
           "                     once synchronised (5 CH1 MENU, 15 DISPLAY, 0..4 F1..F5);\n"
           "                     not with --replay\n"
           "  --lang zh|en       the window's own texts in Chinese or English (default: the\n"
           "                     language chosen in the window's context menu, else the\n"
           "                     desktop's; Chinese desktops get Chinese, all others\n"
           "                     English). The mirrored screen is the instrument's own\n"
           "                     picture: switch its language on the instrument or the\n"
           "                     panel with DISPLAY, then F1\n"
           "  --listen [ADDRESS:]PORT  serve SCPI commands on a raw TCP socket (pyvisa, lxi;\n"
           "                     see docs/remote.md); a bare PORT listens on 127.0.0.1 only,\n"
           "                     any other ADDRESS must be given and lets anyone who reaches\n"
           "                     it press the instrument's keys; PORT 0 picks a free port\n"
           "  --listen-allow-files DIR\n"
           "                     let :EXPort write files on this computer, inside DIR only\n"
           "  --listen-idle SECONDS\n"
           "                     close a client that sends no whole line for SECONDS\n"
           "                     (default 60)\n"
           "  --http [ADDRESS:]PORT  serve the live screen to browsers and /metrics to\n"
           "                     Prometheus (see docs/web.md); a bare PORT listens on\n"
           "                     127.0.0.1 only, any other ADDRESS must be given; PORT 0\n"
           "                     picks a free port\n"
           "  --http-control     let the page press keys: prints its address with a random\n"
           "                     token, which every request but /metrics must carry\n"
           "  --headless         no window: mirror (and serve --listen) until SIGINT or\n"
           "                     SIGTERM\n"
           "  --watch RULE       test every new waveform against RULE (repeatable), such as\n"
           "                     \"FREQ CH1 < 990Hz\", \"VPP CH2 outside 0.2V..0.4V\" or\n"
           "                     \"PWID CH1 none\" (see docs/watch.md); with --replay: no\n"
           "                     window, to the end\n"
           "  --mask SOURCE      test every new waveform against a tube around SOURCE: frame\n"
           "                     (the first one watched), ref1..ref10 or a CSV export; :CH1\n"
           "                     or :CH2 after it keeps one channel\n"
           "  --mask-tolerance V,S  the tube's half width in volts and seconds (20mV,10us)\n"
           "  --catch-dir DIR    write each catch to DIR/catch-NNNN (screen.png, frame.csv,\n"
           "                     span.pcap) and a line to DIR/catches.csv\n"
           "  --catch-before S   seconds of history before the failing frame (default 5)\n"
           "  --catch-after S    seconds of history after it (default 2)\n"
           "  --catch-max N      keep at most N catches (default 100); later ones are counted\n"
           "  --on-catch-run PROGRAM  run PROGRAM with the catch folder as its argument (no\n"
           "                     shell; also in GLINTDECK_CATCH_DIR; stopped after 30 s)\n"
           "  --on-catch-stop    press RUN/STOP at the first catch\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "In the window: right click for the menu; F11 or a double click on the screen\n"
           "opens the large screen (F11 there: full screen).\n"
           "Settings (last save folder and format, window places, large screen, language)\n"
           "are kept in ~/.config/glintdeck/glintdeck.conf.\n"
           "Exit status: 0 success, 1 the snapshot, export or a log could not be written, no\n"
           "KR-730 answered or the recording stopped short, 2 bad options or files, 128+N a\n"
           "snapshot stopped by signal N, 3 a watch rule fired (and nothing else failed).\n";
}

}  // namespace glintdeck
