#pragma once
// Readable strings to glyph codes, at compile time. Texts are written as strings in the
// source (u8"触发", u8"Trigger") and turned into the glyph codes of one font by the
// functions below; text/glyph_index.h (generated with the fonts) says which code stands for
// which character. A character without a glyph, a text of the wrong length or a
// proportional text wider than 47 pixels does not compile.
//
// Besides plain characters a text may name a glyph in braces: {10} (the "10" cell),
// {di} (the "di" of "div"), {M} {k} {Hz} (narrow unit cells) in font_8x9; {sp} (wide
// space, 8 pixels), {nsp} (narrow space, 4 pixels), {fill} (width 0) and {10} in
// font_prop. In font_8x9 a space is the blank cell, in font_prop the narrow space.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/glyph_index.h"

namespace glintdeck {

inline constexpr int kPropTextCodes = 10;
inline constexpr int kPropTextMaxWidth = 47;  // six bytes less the leading blank pixel
inline constexpr uint8_t prop_wide_space = 0;
inline constexpr uint8_t prop_narrow_space = 54;
inline constexpr uint8_t prop_fill = 3;

using PropText = std::array<uint8_t, kPropTextCodes>;

namespace text_detail {

// Not constexpr: reaching it while a constant is evaluated makes that constant
// ill-formed, so the compiler points at the offending text. A text converted at run time
// (tests do that) ends the program instead of producing wrong codes.
[[noreturn]] inline void text_does_not_fit() {
    std::abort();
}

struct Table {
    const glyph_index::CharCode* chars;
    size_t char_count;
    const glyph_index::TokenCode* tokens;
    size_t token_count;
};

inline constexpr Table small_table{glyph_index::small_chars, std::size(glyph_index::small_chars),
                                   glyph_index::small_tokens, std::size(glyph_index::small_tokens)};
inline constexpr Table prop_table{glyph_index::prop_chars, std::size(glyph_index::prop_chars),
                                  glyph_index::prop_tokens, std::size(glyph_index::prop_tokens)};
inline constexpr Table big_table{glyph_index::big_chars, std::size(glyph_index::big_chars), nullptr,
                                 0};

constexpr char32_t decode_utf8(std::u8string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<char32_t>(s[k]); };
    const char32_t lead = byte(i);
    size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    if (i + extra >= s.size()) text_does_not_fit();  // a character cut short
    for (size_t k = 1; k <= extra; ++k) ch = (ch << 6) | (byte(i + k) & 0x3F);
    i += extra + 1;
    return ch;
}

constexpr bool token_is(std::u8string_view name_in_text, const char* name) {
    size_t k = 0;
    for (; name[k] != '\0'; ++k) {
        if (k >= name_in_text.size() || name_in_text[k] != static_cast<char8_t>(name[k]))
            return false;
    }
    return k == name_in_text.size();
}

// The code of the glyph at s[i] (a character or a {token}); advances i past it.
constexpr uint8_t next_code(const Table& table, std::u8string_view s, size_t& i) {
    if (s[i] == u8'{' && i + 1 < s.size()) {
        const size_t close = s.find(u8'}', i);
        if (close == std::u8string_view::npos) text_does_not_fit();
        const std::u8string_view name = s.substr(i + 1, close - i - 1);
        i = close + 1;
        for (size_t t = 0; t < table.token_count; ++t) {
            if (token_is(name, table.tokens[t].name)) return table.tokens[t].code;
        }
        text_does_not_fit();
    }
    const char32_t ch = decode_utf8(s, i);
    for (size_t c = 0; c < table.char_count; ++c) {
        if (table.chars[c].ch == ch) return table.chars[c].code;
    }
    text_does_not_fit();
    return 0;
}

template <size_t N>
constexpr std::array<uint8_t, N> exact_codes(const Table& table, std::u8string_view s) {
    std::array<uint8_t, N> codes{};
    size_t count = 0;
    for (size_t i = 0; i < s.size();) {
        if (count == N) text_does_not_fit();
        codes[count++] = next_code(table, s, i);
    }
    if (count != N) text_does_not_fit();
    return codes;
}

constexpr int prop_width(uint8_t code) {
    return glyph_index::prop_widths[code];
}

}  // namespace text_detail

// N font_8x9 codes; the text must have exactly N glyphs.
template <size_t N>
constexpr std::array<uint8_t, N> small_text(std::u8string_view s) {
    return text_detail::exact_codes<N>(text_detail::small_table, s);
}

// The font_8x9 code of a one-glyph text.
constexpr uint8_t small_code(std::u8string_view s) {
    return small_text<1>(s)[0];
}

// N font_16x16 codes; the text must have exactly N glyphs.
template <size_t N>
constexpr std::array<uint8_t, N> big_text(std::u8string_view s) {
    return text_detail::exact_codes<N>(text_detail::big_table, s);
}

// A ten-code font_prop string whose first N codes are the text and, as far as the text
// has fewer than N glyphs, space codes around it; the rest is filler. The spaces are
// chosen so that an inverted text (a box of whole bytes, as wide as the string) has even
// margins around the text, and, among such choices, so that the text sits nearest the
// middle of the 48-pixel field.
template <size_t N>
constexpr PropText prop_text(std::u8string_view s) {
    static_assert(N >= 1 && N <= kPropTextCodes);
    std::array<uint8_t, kPropTextCodes> glyphs{};
    size_t count = 0;
    int text = 0;  // pixels
    for (size_t i = 0; i < s.size();) {
        if (count == N) text_detail::text_does_not_fit();
        glyphs[count] = text_detail::next_code(text_detail::prop_table, s, i);
        text += text_detail::prop_width(glyphs[count++]);
    }
    const int pads = static_cast<int>(N - count);
    const auto distance = [](int a, int b) { return a > b ? a - b : b - a; };
    int best_cost = 1 << 20, best_left = 0, best_left_wide = 0, best_right_wide = 0;
    for (int left = 0; left <= pads; ++left) {
        for (int lw = 0; lw <= left; ++lw) {
            for (int rw = 0; rw <= pads - left; ++rw) {
                const int l = 8 * lw + 4 * (left - lw);
                const int r = 8 * rw + 4 * (pads - left - rw);
                if (l + text + r > kPropTextMaxWidth) continue;
                const int box = (1 + l + text + r + 7) / 8 * 8;
                // The last glyph's own clear column belongs to the right margin.
                const int margins = distance(1 + l, box - (l + text));
                const int cost = 4 * margins + distance(2 + 2 * l + text, 48);
                if (cost < best_cost) {
                    best_cost = cost;
                    best_left = left;
                    best_left_wide = lw;
                    best_right_wide = rw;
                }
            }
        }
    }
    if (best_cost == 1 << 20) text_detail::text_does_not_fit();
    PropText out{};
    size_t k = 0;
    for (int p = 0; p < best_left; ++p)
        out[k++] = p < best_left_wide ? prop_wide_space : prop_narrow_space;
    for (size_t g = 0; g < count; ++g) out[k++] = glyphs[g];
    for (int p = 0; p < pads - best_left; ++p)
        out[k++] = p < best_right_wide ? prop_wide_space : prop_narrow_space;
    while (k < kPropTextCodes) out[k++] = prop_fill;
    return out;
}

// Total advance width of a font_prop string (fillers count 0).
constexpr int prop_text_width(const PropText& codes) {
    int width = 0;
    for (uint8_t c : codes) width += c < 57 ? text_detail::prop_width(c) : 0;
    return width;
}

// Number of codes before the trailing fillers.
constexpr int prop_code_count(const PropText& codes) {
    int n = kPropTextCodes;
    while (n > 0 && codes[n - 1] == prop_fill) --n;
    return n;
}

}  // namespace glintdeck
