/*
 * Turns the text of a measurement rule into a MeasureLimit, writes one back as text, and decides
 * whether a measured value breaks it. Parsing works on a string_view that shrinks from the front:
 * kind, channel, then "none", "outside" with a range, or an operator with a value. The first step
 * that fails sets the error and ends the parse. The unit comes from the kind, so values can only
 * be read once the kind is known.
 */
#include "watch/watch_rule.h"

#include <cctype>
#include <cstdio>

#include "watch/measure_names.h"
#include "watch/si_value.h"

namespace glintdeck {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The next word; an operator ends a word too ("CH1<0.5").
std::string_view next_word(std::string_view& text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    // The word may be empty, at the end of the text or right before an operator. "CH1<0.5" gives
    // "CH1" and leaves "<0.5".
    size_t n = 0;
    while (n < text.size() && !is_blank(text[n]) && text[n] != '<' && text[n] != '>') ++n;
    const std::string_view word = text.substr(0, n);
    text.remove_prefix(n);
    return word;
}

// Only `a` is lowered, so `b` must be given in lower case.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// The operator at the start of `text` ("<=", ">=", "<", ">"), taken off it.
std::optional<LimitOp> take_operator(std::string_view& text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    if (text.empty() || (text[0] != '<' && text[0] != '>')) return std::nullopt;
    const bool less = text[0] == '<';
    const bool equal = text.size() > 1 && text[1] == '=';
    text.remove_prefix(equal ? 2 : 1);
    if (less) return equal ? LimitOp::less_equal : LimitOp::less;
    return equal ? LimitOp::greater_equal : LimitOp::greater;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool parse_range(std::string_view text, std::string_view unit, MeasureLimit& limit) {
    // Splits at the first "..", so the single dots in "0.2V..0.4V" stay with their numbers: the
    // halves are "0.2V" and "0.4V".
    const size_t dots = text.find("..");
    if (dots == std::string_view::npos) return false;
    const auto low = parse_si_value(trimmed(text.substr(0, dots)), unit);
    const auto high = parse_si_value(trimmed(text.substr(dots + 2)), unit);
    // Equal bounds are accepted, and `limit` is left untouched unless both halves parse.
    if (!low || !high || *low > *high) return false;
    limit.low = *low;
    limit.high = *high;
    return true;
}

}  // namespace

bool limit_fails(const MeasureLimit& limit, bool shown, double value) {
    // Has to come before the `shown` test, since `none` is the one limit that a missing value
    // satisfies and a present one breaks.
    if (limit.op == LimitOp::none) return !shown;
    if (!shown) return false;
    switch (limit.op) {
        case LimitOp::less:
            return value < limit.value;
        case LimitOp::greater:
            return value > limit.value;
        case LimitOp::less_equal:
            return value <= limit.value;
        case LimitOp::greater_equal:
            return value >= limit.value;
        case LimitOp::outside:
            // The bounds themselves pass: with 0.2..0.4, a value of exactly 0.4 does not fail.
            return value < limit.low || value > limit.high;
        case LimitOp::none:
            break;
    }
    return false;
}

std::optional<MeasureLimit> parse_measure_limit(std::string_view text, std::string& error) {
    const std::string quoted = "\"" + std::string(text) + "\": ";
    std::string_view rest = text;
    MeasureLimit limit;
    const std::string_view kind_word = next_word(rest);
    const auto kind = parse_measure_kind(kind_word);
    if (!kind) {
        error = quoted + "no measurement called \"" + std::string(kind_word) +
                "\" (FREQ, PER, FTIM, RTIM, PWID, NWID, VRMS, VPP, VAV, VMAX or VMIN)";
        return std::nullopt;
    }
    limit.kind = *kind;
    limit.channel = parse_channel_name(next_word(rest));
    if (limit.channel == 0) {
        error = quoted + "the channel must be CH1 or CH2";
        return std::nullopt;
    }
    const std::string_view unit = measure_unit(*kind);
    // A copy, so that looking for "none" or "outside" takes nothing off `rest`. In "FREQ CH1 about
    // < 990Hz" the stray word still stands before the operator, and take_operator refuses it.
    std::string_view after_channel = rest;
    const std::string_view word = next_word(after_channel);
    if (same_letters(word, "none")) {
        limit.op = LimitOp::none;
        if (!trimmed(after_channel).empty()) {
            error = quoted + "nothing may follow \"none\"";
            return std::nullopt;
        }
        return limit;
    }
    if (same_letters(word, "outside")) {
        limit.op = LimitOp::outside;
        if (!parse_range(after_channel, unit, limit)) {
            error =
                quoted + "\"outside\" takes LOW..HIGH, LOW not above HIGH, in " + std::string(unit);
            return std::nullopt;
        }
        return limit;
    }
    const auto op = take_operator(rest);
    if (!op) {
        error = quoted + "expected <, >, <=, >=, outside or none after the channel";
        return std::nullopt;
    }
    limit.op = *op;
    // Everything left after the operator must be the value, so trailing words are not dropped
    // silently.
    const auto value = parse_si_value(trimmed(rest), unit);
    if (!value) {
        error = quoted + "\"" + trimmed(rest) + "\" is not a number in " + std::string(unit) +
                " (a decimal number, an optional SI prefix and the unit: 990Hz, 1.2V, 2us)";
        return std::nullopt;
    }
    limit.value = *value;
    return limit;
}

std::string limit_text(const MeasureLimit& limit) {
    std::string out(measure_short_name(limit.kind));
    out += limit.channel == 1 ? " CH1 " : " CH2 ";
    char number[64];
    const std::string_view unit = measure_unit(limit.kind);
    switch (limit.op) {
        case LimitOp::none:
            return out + "none";
        case LimitOp::outside:
            // The unit is a string_view without a promised terminating zero, hence "%.*s" with its
            // size. "%.9g" keeps nine significant digits, so a limit of 2us is written as 2e-06
            // and the unit.
            std::snprintf(number, sizeof number, "outside %.9g%.*s..%.9g%.*s", limit.low,
                          static_cast<int>(unit.size()), unit.data(), limit.high,
                          static_cast<int>(unit.size()), unit.data());
            return out + number;
        default:
            break;
    }
    // `none` and `outside` have returned by now, which leaves the four comparisons; the last
    // branch stands for greater_equal.
    const char* op = limit.op == LimitOp::less         ? "<"
                     : limit.op == LimitOp::greater    ? ">"
                     : limit.op == LimitOp::less_equal ? "<="
                                                       : ">=";
    std::snprintf(number, sizeof number, "%s %.9g%.*s", op, limit.value,
                  static_cast<int>(unit.size()), unit.data());
    return out + number;
}

}  // namespace glintdeck
