#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/FloatText.h"

namespace {

TEST(IntToStr, WholeRangeWithoutPaddingOrSeparators) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {1000000, "1000000"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(IntToStr(c.value), c.text) << c.value;
}

struct FloatCase {
    double value;
    const char* point;  // under "."
    const char* comma;  // under ","
};

void ExpectTexts(const FloatCase& c) {
    EXPECT_EQ(FloatToStr(c.value, '.'), c.point) << "value " << c.point;
    EXPECT_EQ(FloatToStr(c.value, ','), c.comma) << "value " << c.point;
}

TEST(FloatToStr, AmountsAndSeparators) {
    const FloatCase cases[] = {
        {1500, "1500", "1500"},
        {100.10, "100.1", "100,1"},
        {-25.75, "-25.75", "-25,75"},
        {1350.5, "1350.5", "1350,5"},
        {0.05, "0.05", "0,05"},
        {-0.5, "-0.5", "-0,5"},
    };
    for (const auto& c : cases) ExpectTexts(c);
    // Any separator character stands as it is given.
    EXPECT_EQ(FloatToStr(1350.5, ';'), "1350;5");
}

TEST(FloatToStr, RoundsToFifteenSignificantDigits) {
    const FloatCase cases[] = {
        {2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
        {0.1 + 0.2, "0.3", "0,3"},
        {0.123456789123456789, "0.123456789123457", "0,123456789123457"},
        {99999999999999.99, "100000000000000", "100000000000000"},
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        // The sixteenth digit decides, not the digits after it.
        {1.00000000000000444, "1", "1"},
        {123456789012345.6, "123456789012346", "123456789012346"},
        {-2.0 / 3.0, "-0.666666666666667", "-0,666666666666667"},
    };
    for (const auto& c : cases) ExpectTexts(c);
}

TEST(FloatToStr, FixedLayoutFromTenToTheMinusFourUpToFifteenNines) {
    const FloatCase cases[] = {
        {999999999999999, "999999999999999", "999999999999999"},
        {1e14, "100000000000000", "100000000000000"},
        {0.0001, "0.0001", "0,0001"},
        {0.00012345, "0.00012345", "0,00012345"},
        // A hair below 0.0001 rounds to it, and the layout follows the rounded value.
        {std::nextafter(0.0001, 0.0), "0.0001", "0,0001"},
    };
    for (const auto& c : cases) ExpectTexts(c);
}

TEST(FloatToStr, ExponentLayoutAboveAndBelow) {
    const FloatCase cases[] = {
        {1e15, "1E15", "1E15"},
        {1.5e15, "1.5E15", "1,5E15"},
        {1e20, "1E20", "1E20"},
        {999999999999999.5, "1E15", "1E15"},
        {1e-5, "1E-5", "1E-5"},
        {0.000012, "1.2E-5", "1,2E-5"},
        {-1.5e-7, "-1.5E-7", "-1,5E-7"},
        {1.7976931348623157e308, "1.79769313486232E308", "1,79769313486232E308"},
        {5e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
    };
    for (const auto& c : cases) ExpectTexts(c);
}

TEST(FloatToStr, ZeroInfinityAndNotANumber) {
    EXPECT_EQ(FloatToStr(0.0, ','), "0");
    EXPECT_EQ(FloatToStr(-0.0, ','), "0");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity(), ','), "INF");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), ','), "-INF");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN(), ','), "NAN");
}

}  // namespace
