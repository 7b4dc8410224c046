/*
 * Formats numbers as text by placing the point among integer digits, so no rounding enters the
 * exact forms. Only append_significant starts from a double and rounds.
 */
#include "export/fixed_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace glintdeck {

void append_fixed(std::string& out, int64_t count, int exponent) {
    char digits[24];
    // The magnitude as unsigned, so that the most negative count has one too.
    const uint64_t magnitude =
        count < 0 ? uint64_t{0} - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int length = static_cast<int>(end - digits);
    if (count < 0) out.push_back('-');
    // Count 5 with exponent 2 gives "500"; a zero count stays "0" instead of gaining zeros.
    if (exponent >= 0) {
        out.append(digits, end);
        if (magnitude != 0) out.append(static_cast<size_t>(exponent), '0');
        return;
    }
    const int decimals = -exponent;
    // Too few digits to reach the point, so zeros fill the gap: count 5 with exponent -3 gives
    // "0.005". Otherwise the digits are split, and 1234 with exponent -2 gives "12.34".
    if (length <= decimals) {
        out.append("0.");
        out.append(static_cast<size_t>(decimals - length), '0');
        out.append(digits, end);
        return;
    }
    out.append(digits, static_cast<size_t>(length - decimals));
    out.push_back('.');
    out.append(end - decimals, end);
}

void append_fixed_trimmed(std::string& out, int64_t count, int exponent) {
    // 1500 with exponent -3 becomes 15 with -1, "1.5". Zero always divides, so the exponent test
    // is what ends the loop.
    while (exponent < 0 && count % 10 == 0) {
        count /= 10;
        ++exponent;
    }
    append_fixed(out, count, exponent);
}

double to_double(int64_t count, int exponent) {
    // Dividing by an exact power of ten rounds once, where multiplying by 10^-n would
    // round twice.
    if (exponent < 0) return static_cast<double>(count) / std::pow(10.0, -exponent);
    return static_cast<double>(count) * std::pow(10.0, exponent);
}

int decimal_zeros(int64_t v, int limit) {
    int zeros = 0;
    while (zeros < limit && v % 10 == 0) {
        if (v == 0) return limit;
        v /= 10;
        ++zeros;
    }
    return zeros;
}

void append_significant(std::string& out, double value, int significant) {
    if (!std::isfinite(value)) return;
    if (value == 0.0) {
        out.push_back('0');
        return;
    }
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // 0.01234 to 3 digits has magnitude -2, hence 4 decimals and "0.0123". Large values keep their
    // whole integer part: 123456 is not shortened to 3 digits.
    const int decimals = std::max(0, significant - 1 - magnitude);
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc()) out.append(text, result.ptr);
}

}  // namespace glintdeck
