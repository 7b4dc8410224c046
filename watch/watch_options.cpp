/*
 * Turns the watch options of the command line into rules for a WatchMonitor in three steps.
 * apply_watch_option() takes them one at a time and checks each value alone; check_watch_options()
 * runs once all are read, since it tests how they combine and what is on disk;
 * install_watch_rules() then fills the monitor. Each step returns an empty string for success or
 * one line for the user. The mask source stays as text, and both later steps parse it with
 * parse_mask_source(), so they read it alike.
 */
#include "watch/watch_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "watch/si_value.h"

namespace glintdeck {

namespace {

// An option added here also needs a branch in apply_watch_option(), which otherwise accepts it and
// drops its value.
constexpr std::string_view kValueOptions[] = {
    "--watch",        "--mask",        "--mask-tolerance", "--catch-dir",
    "--catch-before", "--catch-after", "--catch-max",      "--on-catch-run",
};

// Nothing for text that does not parse or lies outside 0 to 600 s: "500ms" gives 0.5, "601" is
// refused.
std::optional<double> parse_seconds(std::string_view text) {
    const auto v = parse_si_value(text, "s");
    if (!v || *v < 0 || *v > kMaxCatchSeconds) return std::nullopt;
    return v;
}

// Only `a` is raised to upper case, so `b` must already be. The cast matters because toupper() is
// undefined for negative char values.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// Splits at the first comma: "20mV,10us" gives 0.02 V and 0.00001 s. Without a comma both halves
// stay empty and the one message covers it; on error the options keep their old tolerance.
std::string tolerance_option(WatchOptions& options, std::string_view value) {
    const size_t comma = value.find(',');
    const auto volts = comma == std::string_view::npos
                           ? std::nullopt
                           : parse_si_value(value.substr(0, comma), "V");
    const auto seconds = comma == std::string_view::npos
                             ? std::nullopt
                             : parse_si_value(value.substr(comma + 1), "s");
    if (!volts || !seconds || *volts < 0 || *seconds < 0)
        return "--mask-tolerance wants VOLTS,SECONDS, both 0 or more (20mV,10us), not " +
               std::string(value);
    options.mask_tolerance = MaskTolerance{*volts, *seconds};
    return {};
}

// WatchMonitor::start() repeats the folder tests when it opens the log; made here, they stop a bad
// folder before the session begins.
std::string check_catch_dir(const std::string& dir, double history_minutes) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0) return "--catch-dir " + dir + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return "--catch-dir " + dir + ": not a folder";
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "--catch-dir " + dir + ": " + std::strerror(errno);
    if (history_minutes <= 0)
        return "--catch-dir needs the history for the screen and span of a catch (--history above "
               "0)";
    return {};
}

}  // namespace

bool is_watch_option(std::string_view name, bool& takes_value) {
    takes_value = false;
    if (name == "--on-catch-stop") return true;
    for (std::string_view option : kValueOptions)
        if (name == option) return takes_value = true, true;
    return false;
}

// A repeated --watch adds a rule, a repeated --mask is refused, and for the other options with a
// value the last one wins.
std::string apply_watch_option(WatchOptions& options, std::string_view name,
                               std::string_view value) {
    options.any_given = true;
    const std::string text(value);
    if (name == "--watch") {
        options.rules.push_back(text);
    } else if (name == "--mask") {
        if (!options.mask_source.empty()) return "--mask may be given once";
        options.mask_source = text;
    } else if (name == "--mask-tolerance") {
        return tolerance_option(options, value);
    } else if (name == "--catch-dir") {
        options.settings.catch_dir = text;
    } else if (name == "--catch-before" || name == "--catch-after") {
        const auto seconds = parse_seconds(value);
        if (!seconds)
            return std::string(name) + " wants seconds from 0 to 600 (5, 2.5, 500ms), not " + text;
        (name == "--catch-before" ? options.settings.before_s : options.settings.after_s) =
            *seconds;
    } else if (name == "--catch-max") {
        unsigned n = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
        // from_chars() stops at the first character that is no digit, so "12x" parses as 12 and
        // only the end pointer shows the rest. A minus sign fails, as the type is unsigned.
        if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n > kMaxCatchMax)
            return "--catch-max wants a whole number from 0 to 100000, not " + text;
        options.settings.catch_max = n;
    } else if (name == "--on-catch-run") {
        options.on_catch_run = text;
    } else if (name == "--on-catch-stop") {
        options.on_catch_stop = true;
    }
    return {};
}

MaskSource parse_mask_source(const std::string& text) {
    MaskSource source;
    source.where = text;
    // Searches from the right, so a path may hold colons: "a:b.csv:CH2" gives where "a:b.csv" and
    // channel 2. A tail other than CH1 or CH2 stays part of the path.
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        const std::string_view channel = std::string_view(text).substr(colon + 1);
        if (same_letters(channel, "CH1") || same_letters(channel, "CH2")) {
            source.channel = channel.back() - '0';
            source.where = text.substr(0, colon);
        }
    }
    if (same_letters(source.where, "FRAME")) source.frame = true;
    const std::string_view w = source.where;
    // "ref3" gives slot 3. "ref", "ref11" and "ref3.csv" leave the slot at 0 and are then taken as
    // file names.
    if (w.size() >= 4 && same_letters(w.substr(0, 3), "REF")) {
        int slot = 0;
        const auto r = std::from_chars(w.data() + 3, w.data() + w.size(), slot);
        if (r.ec == std::errc() && r.ptr == w.data() + w.size() && slot >= 1 && slot <= 10)
            source.slot = slot;
    }
    return source;
}

std::string check_watch_options(const WatchOptions& options, double history_minutes) {
    for (const std::string& rule : options.rules) {
        std::string error;
        if (!parse_measure_limit(rule, error)) return "--watch " + error;
    }
    if (options.mask_tolerance && options.mask_source.empty())
        return "--mask-tolerance applies to --mask only";
    if (!options.mask_source.empty()) {
        if (!options.mask_tolerance) return "--mask needs --mask-tolerance VOLTS,SECONDS";
        const MaskSource source = parse_mask_source(options.mask_source);
        if (!source.frame && source.slot == 0) {
            std::string error;
            // Read only to find errors early; the reference is thrown away and
            // install_watch_rules() reads the file again.
            if (!mask_reference_from_csv(source.where, error)) return "--mask " + error;
        }
    }
    const bool actions = !options.settings.catch_dir.empty() || !options.on_catch_run.empty() ||
                         options.on_catch_stop;
    // Options were given but nothing to watch. --catch-max 20 alone gets the first message, as 100
    // is the default; --catch-before alone gets the second.
    if (!options.any() && options.any_given)
        return actions || options.settings.catch_max != 100
                   ? "the catch options apply to --watch or --mask only"
                   : "--watch or --mask is needed";
    if (!options.settings.catch_dir.empty()) {
        const std::string problem = check_catch_dir(options.settings.catch_dir, history_minutes);
        if (!problem.empty()) return problem;
    }
    // Only a name with a slash is a path that can be tested here; a bare program name passes
    // unchecked.
    if (!options.on_catch_run.empty() && options.on_catch_run.find('/') != std::string::npos &&
        ::access(options.on_catch_run.c_str(), X_OK) != 0)
        return "--on-catch-run " + options.on_catch_run + ": " + std::strerror(errno);
    return {};
}

// Stops at the first error, with the rules before it already in the monitor. After
// check_watch_options() a mask has its tolerance, so the fallback below is not used.
std::string install_watch_rules(const WatchOptions& options, WatchMonitor& monitor) {
    for (const std::string& rule : options.rules) {
        const std::string error = monitor.add_rule(rule);
        if (!error.empty()) return "--watch " + error;
    }
    if (options.mask_source.empty()) return {};
    const MaskSource source = parse_mask_source(options.mask_source);
    const MaskTolerance tolerance = options.mask_tolerance.value_or(MaskTolerance{});
    const std::string text = "mask " + options.mask_source;
    if (source.frame || source.slot != 0) {
        monitor.add_mask_from_next_frame(text, tolerance, source.channel, source.slot);
        return {};
    }
    std::string error;
    const auto reference = mask_reference_from_csv(source.where, error);
    if (!reference) return "--mask " + error;
    monitor.add_mask(text, std::make_shared<WaveformMask>(*reference, tolerance, source.channel));
    return {};
}

}  // namespace glintdeck
