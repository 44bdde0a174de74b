// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/NumberText.h"

#include <gtest/gtest.h>

namespace builder {
namespace {

// One expected reading of a text: either the fault it must report, or the rounded whole number and
// the exact value it must yield. The two numbers are compared only when the fault is empty, so the
// zeros in the faulted rows are never checked.
struct ReadCase {
    const char* text;
    std::optional<NumberTextFault> fault;
    int rounded;
    double value;
};

// The cases fix the reading rules. Spaces may surround the number, but a tab may not. A point or a
// comma separates the decimals, with digits on both sides, and one sign is allowed. Halves round
// to even: 2.5 gives 2, 3.5 gives 4, -3.5 gives -4. The range of -32768 to 32767 is checked on the
// rounded value, so 32767.5 (rounding to 32768) is out of range, while -32768.5 (rounding to
// -32768) passes.
TEST(NumberText, ReadsCountTexts) {
    const auto Empty = NumberTextFault::Empty;
    const auto Bad = NumberTextFault::NotANumber;
    const auto Range = NumberTextFault::OutOfRange;
    const ReadCase cases[] = {
        {"0", {}, 0, 0.0},
        {"50", {}, 50, 50.0},
        {"  12 ", {}, 12, 12.0},
        {"+7", {}, 7, 7.0},
        {"-1", {}, -1, -1.0},
        {"-0", {}, 0, 0.0},
        {"2.5", {}, 2, 2.5},
        {"3.5", {}, 4, 3.5},
        {"2,5", {}, 2, 2.5},
        {"-2.5", {}, -2, -2.5},
        {"-3,5", {}, -4, -3.5},
        {"0.5", {}, 0, 0.5},
        {"2.51", {}, 3, 2.51},
        {"2.49999", {}, 2, 2.49999},
        // Halves are judged on the digits, not on a rounded double.
        {"2.50000000000000000001", {}, 3, 2.5},
        {"007", {}, 7, 7.0},
        {"32767", {}, 32767, 32767.0},
        {"-32768", {}, -32768, -32768.0},
        {"32767.4", {}, 32767, 32767.4},
        {"32767.5", Range, 0, 0},
        {"32768", Range, 0, 0},
        {"-32768.5", {}, -32768, -32768.5},
        {"-32769", Range, 0, 0},
        {"99999999999999999999", Range, 0, 0},
        {"", Empty, 0, 0},
        {"   ", Empty, 0, 0},
        {"12a", Bad, 0, 0},
        {"1e3", Bad, 0, 0},
        {"0x10", Bad, 0, 0},
        {"1.2.3", Bad, 0, 0},
        {"1 2", Bad, 0, 0},
        {".5", Bad, 0, 0},
        {"5.", Bad, 0, 0},
        {"+", Bad, 0, 0},
        {"--1", Bad, 0, 0},
        {"\t3", Bad, 0, 0},
        {"inf", Bad, 0, 0},
        {"1 000", Bad, 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const NumberText read = readNumberText(c.text);
        EXPECT_EQ(read.fault, c.fault);
        if (!c.fault) {
            EXPECT_EQ(read.rounded, c.rounded);
            EXPECT_DOUBLE_EQ(read.value, c.value);
        }
    }
}

// formatDecimal keeps at most fifteen significant digits and never writes an exponent or a
// trailing ".0". So 10/3 gives "3.33333333333333", a product such as 1.1 * 6 gives "6.6" rather
// than its last-bit error, 0.000001 * 12 gives "0.000012", and negative zero gives "0".
TEST(NumberText, FormatsComputedCounts) {
    const std::pair<double, const char*> cases[] = {
        {48.0, "48"},
        {0.0, "0"},
        {-0.0, "0"},
        {1188.0, "1188"},
        {-8.0, "-8"},
        {30.0, "30"},
        {2.5 * 8, "20"},
        {2.6 * 12, "31.2"},
        {1.1 * 6, "6.6"},
        {0.1 * 2, "0.2"},
        {10.0 / 3.0, "3.33333333333333"},
        {-10.0 / 3.0, "-3.33333333333333"},
        {0.000001 * 12, "0.000012"},
        {393204.0, "393204"},
        {12345.678, "12345.678"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(formatDecimal(value), text);
    }
}

} // namespace
} // namespace builder
