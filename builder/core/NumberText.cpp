// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace builder {

namespace {

// Only spaces: a tab must never reach the file with a count text.
bool isBlank(char c) {
    return c == ' ';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Only spaces are trimmed, so a tab anywhere makes the text NotANumber. After the optional sign,
// at least one whole digit is required, followed optionally by "." or "," and one or more digits.
// So "3.", ".5", "3a" and "3.5.1" all fail.
NumberText readNumberText(std::string_view text) {
    NumberText result;
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin == end) {
        result.fault = NumberTextFault::Empty;
        return result;
    }
    const std::string_view number = text.substr(begin, end - begin);

    std::size_t pos = 0;
    bool negative = false;
    if (number[pos] == '+' || number[pos] == '-') {
        negative = number[pos] == '-';
        ++pos;
    }
    const std::size_t wholeBegin = pos;
    while (pos < number.size() && isDigit(number[pos]))
        ++pos;
    const std::string_view whole = number.substr(wholeBegin, pos - wholeBegin);
    std::string_view fraction;
    // A comma is taken as the decimal mark just like a point. It becomes "." again when the text
    // is rebuilt for from_chars.
    if (pos < number.size() && (number[pos] == '.' || number[pos] == ',')) {
        const std::size_t fractionBegin = ++pos;
        while (pos < number.size() && isDigit(number[pos]))
            ++pos;
        fraction = number.substr(fractionBegin, pos - fractionBegin);
        if (fraction.empty()) {
            result.fault = NumberTextFault::NotANumber;
            return result;
        }
    }
    if (whole.empty() || pos != number.size()) {
        result.fault = NumberTextFault::NotANumber;
        return result;
    }

    // The magnitude, rounded exactly on the decimal digits: a double would
    // misjudge halves such as "2.50000000000000001".
    constexpr long kBeyond = 100000; // anything past 16 bits is the same to us
    // The magnitude is clamped at kBeyond so the long never overflows. Any clamped value is still
    // past 32767 and ends as OutOfRange.
    long magnitude = 0;
    for (const char digit : whole) {
        magnitude = magnitude * 10 + (digit - '0');
        if (magnitude > kBeyond)
            magnitude = kBeyond;
    }
    if (!fraction.empty()) {
        const int first = fraction[0] - '0';
        bool restNonZero = false;
        for (std::size_t i = 1; i < fraction.size(); ++i)
            restNonZero = restNonZero || fraction[i] != '0';
        // Halves round to even on the magnitude, so signs round symmetrically. "2.5" gives 2,
        // "3.5" gives 4, "2.51" gives 3, "2.49" gives 2, and "-3.5" gives -4.
        if (first > 5 || (first == 5 && (restNonZero || magnitude % 2 == 1)))
            ++magnitude;
    }
    const long rounded = negative ? -magnitude : magnitude;
    // "-32768.4" still reads as -32768. "32767.5" rounds the odd 32767 up to 32768 and is
    // OutOfRange.
    if (rounded < -32768 || rounded > 32767) {
        result.fault = NumberTextFault::OutOfRange;
        return result;
    }
    result.rounded = static_cast<std::int16_t>(rounded);

    // The plain text drops the spaces and a "+" and turns "," into ".", because from_chars accepts
    // neither a leading "+" nor a comma.
    std::string plain;
    plain.reserve(number.size() + 1);
    if (negative)
        plain += '-';
    plain += whole;
    if (!fraction.empty()) {
        plain += '.';
        plain += fraction;
    }
    double value = 0.0;
    std::from_chars(plain.data(), plain.data() + plain.size(), value);
    result.value = value;
    return result;
}

// 0.0 (including -0.0), infinities and NaN all give "0".
std::string formatDecimal(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return "0";
    // 15 significant digits, then laid out in plain positional notation
    // however small or large the value is.
    char buffer[64];
    // Precision 14 in scientific form means one digit before the point and fourteen after it,
    // fifteen significant digits in all.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e))
        if (c != '.')
            digits += c;
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    // At least one digit is kept. Example: 1234.5 gives "1.23450000000000e+03", which yields
    // digits "12345" and exponent 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // The digits come from fabs(value), so the sign is added here from the original value.
    std::string out = value < 0 ? "-" : "";
    const int wholeDigits = exponent + 1;
    // If the value is below 1, zeros are padded after "0.". Example: 0.05 gives digits "5" and
    // wholeDigits -1, so the output is "0.05".
    if (wholeDigits <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-wholeDigits), '0');
        out += digits;
    } else if (static_cast<std::size_t>(wholeDigits) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(wholeDigits) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(wholeDigits));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(wholeDigits));
    }
    return out;
}

} // namespace builder
