/*
 * Pins the text forms of whole numbers and doubles with tables of values and expected strings.
 * Whole numbers are checked in both directions, doubles only as output and mostly under both a dot
 * and a comma. The FloatToStr tables together describe one order of work: round to fifteen
 * significant digits, choose the plain or the exponent layout from the rounded value, then write
 * it with the caller's separator.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/rtl/FloatText.h"

namespace {

TEST(IntToStr, WholeRangeWithoutPaddingOrSeparators) {
    // The smallest 64-bit value has no positive counterpart in the type, so a conversion that
    // first negates it would overflow.
    const struct {
        const char* name;
        std::int64_t value;
        const char* text;
    } cases[] = {
        {"zero", 0, "0"},
        {"one digit", 7, "7"},
        {"a negative", -7, "-7"},
        {"a million, without separators", 1000000, "1000000"},
        {"the largest 32-bit", INT32_MAX, "2147483647"},
        {"the smallest 32-bit", INT32_MIN, "-2147483648"},
        {"the smallest 64-bit", INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(IntToStr(c.value), c.text) << c.name;
}

TEST(StrToInt64, OneSignAtMostThenDigitsOnly) {
    // An empty optional means that the whole text is refused; no leading part is used, so "5x"
    // does not give 5. The range is not symmetric: 9223372036854775808 is accepted only with a
    // minus before it.
    const struct {
        const char* name;
        const char* text;
        std::optional<std::int64_t> number;
    } cases[] = {
        {"digits", "17", 17},
        {"a plus", "+17", 17},
        {"a minus", "-17", -17},
        {"leading zeros", "007", 7},
        {"the largest 64-bit", "9223372036854775807", INT64_MAX},
        {"the smallest 64-bit", "-9223372036854775808", INT64_MIN},
        {"one past the largest", "9223372036854775808", std::nullopt},
        {"a minus after the plus", "+-5", std::nullopt},
        {"a plus after the minus", "-+5", std::nullopt},
        {"two minuses", "--5", std::nullopt},
        {"two pluses", "++5", std::nullopt},
        {"a plus alone", "+", std::nullopt},
        {"a minus alone", "-", std::nullopt},
        {"nothing", "", std::nullopt},
        {"a leading blank", " 5", std::nullopt},
        {"a trailing blank", "5 ", std::nullopt},
        {"a letter after", "5x", std::nullopt},
        {"hexadecimal", "0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt64(c.text), c.number) << c.name << ": \"" << c.text << '"';
}

// One value with its text under each separator. The two texts are equal where the value is written
// without a fraction.
struct FloatCase {
    const char* name;
    double value;
    const char* point;  // under "."
    const char* comma;  // under ","
};

// A failure is reported at these lines and not at the table, so the message carries the row's
// name. The value is shown by its expected text, which reads better than a printed double.
void ExpectTexts(const FloatCase& c) {
    EXPECT_EQ(FloatToStr(c.value, '.'), c.point) << c.name << ", value " << c.point;
    EXPECT_EQ(FloatToStr(c.value, ','), c.comma) << c.name << ", value " << c.point;
}

TEST(FloatToStr, AmountsAndSeparators) {
    const FloatCase cases[] = {
        {"a whole amount", 1500, "1500", "1500"},
        {"no trailing zero", 100.10, "100.1", "100,1"},
        {"a negative with kopecks", -25.75, "-25.75", "-25,75"},
        {"half a unit", 1350.5, "1350.5", "1350,5"},
        {"below one", 0.05, "0.05", "0,05"},
        {"a negative below one", -0.5, "-0.5", "-0,5"},
    };
    for (const auto& c : cases) ExpectTexts(c);
    // Any separator character stands as it is given.
    EXPECT_EQ(FloatToStr(1350.5, ';'), "1350;5");
}

TEST(FloatToStr, RoundsToFifteenSignificantDigits) {
    // Leading zeros do not count as significant, so two thirds keeps fifteen decimals and ends in
    // 7. The sum 0.1 + 0.2 is stored as roughly 0.30000000000000004, whose stray 4 is the
    // seventeenth digit and drops out. 99999999999999.99 has sixteen digits, and rounding carries
    // it to 100000000000000, which still fits the plain layout. In 1.00000000000000444 the 1 and
    // fourteen zeros fill the fifteen digits, and the 4 after them rounds down.
    const FloatCase cases[] = {
        {"two thirds round up", 2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
        {"the binary error of 0.1 + 0.2 vanishes", 0.1 + 0.2, "0.3", "0,3"},
        {"eighteen digits", 0.123456789123456789, "0.123456789123457", "0,123456789123457"},
        {"a carry through every digit", 99999999999999.99, "100000000000000", "100000000000000"},
        {"one third rounds down", 1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        {"the sixteenth digit decides, not the digits after it", 1.00000000000000444, "1", "1"},
        {"fifteen whole digits and a fraction", 123456789012345.6, "123456789012346", "123456789012346"},
        {"a negative rounds away from zero", -2.0 / 3.0, "-0.666666666666667", "-0,666666666666667"},
    };
    for (const auto& c : cases) ExpectTexts(c);
}

TEST(FloatToStr, FixedLayoutFromTenToTheMinusFourUpToFifteenNines) {
    // The last row is the double next below 0.0001. Rounded to fifteen digits it is 0.0001 again,
    // so it stays plain; a layout chosen from the unrounded value would have given 1E-4.
    const FloatCase cases[] = {
        {"fifteen nines", 999999999999999, "999999999999999", "999999999999999"},
        {"ten to the fourteenth", 1e14, "100000000000000", "100000000000000"},
        {"ten to the minus four", 0.0001, "0.0001", "0,0001"},
        {"just above ten to the minus four", 0.00012345, "0.00012345", "0,00012345"},
        {"a hair below 0.0001 rounds to it, and the layout follows the rounded value",
         std::nextafter(0.0001, 0.0), "0.0001", "0,0001"},
    };
    for (const auto& c : cases) ExpectTexts(c);
}

TEST(FloatToStr, ExponentLayoutAboveAndBelow) {
    // The exponent has no plus sign and no padding: 1E15, 1E-5. 999999999999999.5 has a 5 as its
    // sixteenth digit and rounds up to 1E15, one digit too long for the plain layout. The smallest
    // denormal is written with fifteen digits of its exact stored value, 4.94065645841247, not as
    // the 5 of the source literal.
    const FloatCase cases[] = {
        {"ten to the fifteenth", 1e15, "1E15", "1E15"},
        {"a fraction above", 1.5e15, "1.5E15", "1,5E15"},
        {"two exponent digits", 1e20, "1E20", "1E20"},
        {"fifteen nines and a half round up to the exponent", 999999999999999.5, "1E15", "1E15"},
        {"ten to the minus five", 1e-5, "1E-5", "1E-5"},
        {"a fraction below", 0.000012, "1.2E-5", "1,2E-5"},
        {"a negative below", -1.5e-7, "-1.5E-7", "-1,5E-7"},
        {"the largest double", 1.7976931348623157e308, "1.79769313486232E308", "1,79769313486232E308"},
        {"the smallest denormal", 5e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
    };
    for (const auto& c : cases) ExpectTexts(c);
}

TEST(FloatToStr, ZeroInfinityAndNotANumber) {
    EXPECT_EQ(FloatToStr(0.0, ','), "0");
    // Negative zero has its sign bit set, but the text must not show it.
    EXPECT_EQ(FloatToStr(-0.0, ','), "0");
    // Infinity and NaN have no digits to round and are written as words; only infinity shows a
    // sign.
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity(), ','), "INF");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), ','), "-INF");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN(), ','), "NAN");
}

}  // namespace
