// The exact text of scaled integers (NUMERIC, DECIMAL).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/fib/ScaledDecimal.h"

namespace {

using fib::ScaledIntegerText;

// A scale of -2 puts the separator before the last two digits: 123450 is 1234,50, and its trailing
// zero is then dropped. Short numbers are filled with zeros first, so -5 becomes -0,05.
TEST(ScaledIntegerText, IsExactForEveryMagnitude) {
    struct Case {
        const char* name;
        std::int64_t value;
        int scale;
        const char* text;
    };
    // The smallest int64 has no positive counterpart in its own type, so a plain negation would
    // overflow before the digits are taken. The two cases with that value guard this, once
    // unscaled and once with eighteen decimals.
    const Case cases[] = {
        {"an amount with kopecks", 123456789, -2, "1234567,89"},
        {"a trailing zero goes", 123450, -2, "1234,5"},
        {"a whole amount has no separator", 100, -2, "1"},
        {"zero", 0, -2, "0"},
        {"a negative below one", -5, -2, "-0,05"},
        {"eighteen nines, negative", -99999999999999999LL * 10 - 9, -2, "-9999999999999999,99"},
        {"the largest, unscaled", std::numeric_limits<std::int64_t>::max(), 0, "9223372036854775807"},
        {"the smallest, unscaled", std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
        {"the smallest, all but one digit scaled", std::numeric_limits<std::int64_t>::min(), -18,
         "-9,223372036854775808"},
        {"leading zeros after the separator", 1, -8, "0,00000001"},
        {"a whole number, unscaled", 42, 0, "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaledIntegerText(c.value, c.scale, ','), c.text) << c.name;
}

}  // namespace
