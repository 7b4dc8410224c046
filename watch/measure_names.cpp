/*
 * Translates between measurement kinds and their names and units through one table, and reads
 * channel names. Parsing searches the table by name, while the short name and the unit are looked
 * up by position from the kind's code.
 */
#include "watch/measure_names.h"

#include <array>
#include <cctype>

namespace glintdeck {

namespace {

struct KindName {
    std::string_view long_form;  // the capitals are the short form
    MeasKind kind;
    std::string_view unit;
};

// The rows must stay in the order of kind_code, because entry takes row code - 1. With two rows
// swapped, parsing would still work but short names and units would come from the wrong kind.
constexpr std::array<KindName, kMeasKindCount> kNames = {{
    {"FREQuency", MeasKind::frequency, "Hz"},
    {"PERiod", MeasKind::period, "s"},
    {"FTIMe", MeasKind::fall_time, "s"},
    {"RTIMe", MeasKind::rise_time, "s"},
    {"PWIDth", MeasKind::positive_width, "s"},
    {"NWIDth", MeasKind::negative_width, "s"},
    {"VRMS", MeasKind::rms, "V"},
    {"VPP", MeasKind::peak_to_peak, "V"},
    {"VAVerage", MeasKind::mean, "V"},
    {"VMAX", MeasKind::maximum, "V"},
    {"VMIN", MeasKind::minimum, "V"},
}};

// The casts matter because toupper is undefined for a negative char.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Counts the leading capitals: 4 for "FREQuency", and all 3 for "VPP", whose two forms are the
// same.
size_t short_length(std::string_view long_form) {
    size_t n = 0;
    while (n < long_form.size() && std::isupper(static_cast<unsigned char>(long_form[n]))) ++n;
    return n;
}

const KindName& entry(MeasKind kind) {
    return kNames[static_cast<size_t>(kind_code(kind) - 1)];
}

}  // namespace

// Only the two exact forms match, so "freq" is accepted and "frequ" is not.
std::optional<MeasKind> parse_measure_kind(std::string_view name) {
    for (const KindName& k : kNames) {
        if (same_letters(name, k.long_form) ||
            same_letters(name, k.long_form.substr(0, short_length(k.long_form))))
            return k.kind;
    }
    return std::nullopt;
}

// The view points into a string literal of the table, so it stays valid for the whole run.
std::string_view measure_short_name(MeasKind kind) {
    const std::string_view long_form = entry(kind).long_form;
    return long_form.substr(0, short_length(long_form));
}

std::string_view measure_unit(MeasKind kind) {
    return entry(kind).unit;
}

int parse_channel_name(std::string_view name) {
    for (std::string_view prefix : {"CHANNEL", "CHAN", "CH"}) {
        // Exactly one character may follow the prefix: "chan2" gives 2, but "CH12" fits no prefix
        // length and gives 0.
        if (name.size() == prefix.size() + 1 &&
            same_letters(name.substr(0, prefix.size()), prefix)) {
            if (name.back() == '1') return 1;
            if (name.back() == '2') return 2;
        }
    }
    return 0;
}

}  // namespace glintdeck
