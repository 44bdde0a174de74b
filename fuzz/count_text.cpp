// SPDX-License-Identifier: GPL-3.0-or-later
// Counts as the user types them, and counts the builder computes. Input: a
// count text. It must read exactly when it is a decimal number (spaces
// around, a sign, digits, a fraction after "." or ","), to the value the C
// library reads and rounded to the nearest whole number, halves to even.
// Its first eight bytes, taken as a double, go through formatDecimal, which
// must write plain decimal text that reads back to the same number.

#include "FuzzSupport.h"

#include "builder/core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>

namespace {

using builder::NumberTextFault;

const std::regex& numberForm() {
    static const std::regex form(" *[+-]?[0-9]+([.,][0-9]+)? *");
    return form;
}

const std::regex& decimalForm() {
    static const std::regex form("-?[0-9]+(\\.[0-9]*[1-9])?");
    return form;
}

void checkReading(const std::string& text) {
    const builder::NumberText read = builder::readNumberText(text);
    if (text.find_first_not_of(' ') == std::string::npos) {
        fuzz::check(read.fault == NumberTextFault::Empty, "spaces alone read as empty",
                    fuzz::shown(text));
        return;
    }
    const bool isNumber = std::regex_match(text, numberForm());
    fuzz::check(isNumber == (read.fault != NumberTextFault::Empty &&
                             read.fault != NumberTextFault::NotANumber),
                "a text reads as a number exactly when it is written as one", fuzz::shown(text));
    if (!isNumber)
        return;

    std::string plain;
    for (const char c : text)
        if (c != ' ')
            plain += c == ',' ? '.' : c;
    const double value = std::strtod(plain.c_str(), nullptr);
    const std::size_t point = plain.find('.');
    if (read.fault) {
        fuzz::check(value >= 32767.5 || value <= -32768.5,
                    "only a number that rounds beyond 16 bits is out of range", fuzz::shown(text));
        return;
    }
    fuzz::check(read.value == value, "the value is the one the C library reads", fuzz::shown(text));
    fuzz::check(value >= -32768.5 && value <= 32767.5, "a number in range rounds into 16 bits",
                fuzz::shown(text));
    const double off = std::fabs(value - read.rounded);
    fuzz::check(off <= 0.5 + 1e-9, "the rounded number is the nearest whole one",
                fuzz::shown(text) + " gave " + std::to_string(read.rounded));
    // A fraction of exactly one half goes to the even neighbour.
    if (point != std::string::npos &&
        plain.find_first_not_of('0', point + 2) == std::string::npos && plain[point + 1] == '5')
        fuzz::check(read.rounded % 2 == 0, "a half rounds to the even neighbour",
                    fuzz::shown(text) + " gave " + std::to_string(read.rounded));

    // A value read from a count is written back as the same number; one of
    // at most 15 digits as the text itself, made plain here: no blanks, no
    // "+", "." for ",", no leading zeros before nor trailing zeros after
    // the point, "0" for any zero. A fraction too small for a double (it
    // reads as zero or with fewer digits) is the number the C library reads.
    const std::string written = builder::formatDecimal(value);
    std::string digitsOnly;
    for (const char c : plain)
        if (c >= '0' && c <= '9')
            digitsOnly += c;
    const std::size_t firstDigit = digitsOnly.find_first_not_of('0');
    const std::size_t lastDigit = digitsOnly.find_last_not_of('0');
    if (firstDigit == std::string::npos ||
        (lastDigit - firstDigit < 15 && std::fpclassify(value) == FP_NORMAL)) {
        std::string model = plain[0] == '-' || plain[0] == '+' ? plain.substr(1) : plain;
        std::string whole = model.substr(0, model.find('.'));
        std::string fraction = point == std::string::npos ? "" : plain.substr(point + 1);
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        model = whole + (fraction.empty() ? "" : "." + fraction);
        if (plain[0] == '-' && model != "0")
            model = "-" + model;
        fuzz::check(written == model, "a typed count is written back as typed, made plain",
                    [&] { return fuzz::shown(text) + " -> " + written + " instead of " + model; });
    }
    const builder::NumberText back = builder::readNumberText(written);
    fuzz::check(!back.fault && std::fabs(back.value - value) <= 1e-14 * std::fabs(value),
                "a count read is written back as the same number",
                fuzz::shown(text) + " -> " + written);
}

void checkWriting(double value) {
    const std::string written = builder::formatDecimal(value);
    if (!std::isfinite(value) || value == 0.0) {
        fuzz::check(written == "0", "zero and values that are no number are written as 0", written);
        return;
    }
    fuzz::check(std::regex_match(written, decimalForm()),
                "a computed count is plain decimal without trailing zeros", written);
    // Read back wider than double: near the largest double, 15 digits round
    // beyond it.
    const long double back = std::strtold(written.c_str(), nullptr);
    fuzz::check(std::fabs(back - value) <= 5e-15L * std::fabs(static_cast<long double>(value)),
                "a computed count is written to 15 significant digits",
                written + " for " + std::to_string(value));
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        fuzz::check(written.find('.') == std::string::npos &&
                        back == static_cast<long double>(value),
                    "a whole count is written exactly, without a fraction", written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkReading(std::string(reinterpret_cast<const char*>(data), size));
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        checkWriting(value);
    }
    return 0;
}
