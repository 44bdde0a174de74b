// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the numbers the builder computes with out of the texts the user
// chose or typed, and writing computed counts back as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace builder {

// Why a text did not read as a number.
enum class NumberTextFault { Empty, NotANumber, OutOfRange };

// A text read as a number: optional spaces around it, an optional sign,
// digits, and an optional fraction after "." or ",".
struct NumberText {
    std::optional<NumberTextFault> fault; // empty when the text reads
    std::int16_t rounded = 0;             // rounded to whole, halves to even
    double value = 0.0;                   // as a double-precision number
};

// Reads `text`; the rounded value must lie in -32768..32767.
NumberText readNumberText(std::string_view text);

// A computed double written as plain decimal: whole values without a
// fraction, others with "." and 15 significant digits, no trailing zeros.
std::string formatDecimal(double value);

} // namespace builder
