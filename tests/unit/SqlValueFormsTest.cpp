#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/rtl/FloatText.h"
#include "platform/rtl/FormatSettings.h"
#include "transfer/SqlValueForms.h"

namespace {

// The forms follow the program's settings as they stand at each call.
class ValueForms : public testing::Test {
protected:
    void SetUp() override { saved_ = FormatSettings; }
    void TearDown() override { FormatSettings = saved_; }

    static void UseSettings(char decimalSeparator, const char* shortDateFormat, char dateSeparator) {
        FormatSettings = DefaultFormatSettings();
        FormatSettings.DecimalSeparator = decimalSeparator;
        FormatSettings.ShortDateFormat = shortDateFormat;
        FormatSettings.DateSeparator = dateSeparator;
    }

private:
    TFormatSettings saved_;
};

TEST_F(ValueForms, IntegersStandUnquotedInDecimal) {
    UseSettings(',', "dd.MM.yyyy", '.');
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {{0, "0"}, {-7, "-7"}, {17, "17"}, {1000, "1000"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntegerForm(c.value), c.text);
        EXPECT_EQ(IntegerPlace(c.value), c.text);
        EXPECT_EQ(IntegerPlace(ReadValue{c.text}), c.text);
    }
}

TEST_F(ValueForms, AmountsStandQuotedWithAPointUnderEitherSeparator) {
    const struct {
        double value;
        const char* place;
    } cases[] = {
        {1500, "'1500'"},
        {100.10, "'100.1'"},
        {-25.75, "'-25.75'"},
        {1350.5, "'1350.5'"},
        {2.0 / 3.0, "'0.666666666666667'"},
        {0.1 + 0.2, "'0.3'"},
        {0.123456789123456789, "'0.123456789123457'"},
        {99999999999999.99, "'100000000000000'"},
        {999999999999999, "'999999999999999'"},
        {1e15, "'1E15'"},
        {1.5e15, "'1.5E15'"},
        {1e20, "'1E20'"},
        {999999999999999.5, "'1E15'"},
        {0.0001, "'0.0001'"},
        {1e-5, "'1E-5'"},
        {0.000012, "'1.2E-5'"},
        {0.05, "'0.05'"},
        {std::nextafter(0.0001, 0.0), "'0.0001'"},
        {0.0, "'0'"},
        {-0.0, "'0'"},
    };
    for (const char separator : {',', '.'}) {
        UseSettings(separator, "dd.MM.yyyy", '.');
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "separator " << separator << ", " << c.place);
            EXPECT_EQ(AmountPlace(std::optional<double>(c.value)), c.place);
            // Read as text, the field gives the same general text first.
            EXPECT_EQ(AmountPlace(ReadValue{FloatToStr(c.value)}), c.place);
        }
    }
}

TEST_F(ValueForms, CommaToPointTurnsTheFirstCommaOnly) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"1350,5", "1350.5"}, {"1,5E15", "1.5E15"}, {"-25,75", "-25.75"}, {"1350.5", "1350.5"},
        {"1500", "1500"},     {"1,2,3", "1.2,3"},   {"", ""},             {"1;5", "1;5"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommaToPoint(c.text), c.result) << c.text;

    // Any other regional separator reaches the statement unchanged.
    UseSettings(';', "dd.MM.yyyy", '.');
    EXPECT_EQ(AmountPlace(std::optional<double>(1350.5)), "'1350;5'");
    EXPECT_EQ(AmountPlace(std::optional<double>(std::numeric_limits<double>::infinity())), "'INF'");
}

TEST_F(ValueForms, DatesStandQuotedInTheShortDatePattern) {
    const TDate firstOfMarch{2005, 3, 1};
    const struct {
        const char* pattern;
        char separator;
        const char* place;
    } cases[] = {
        {"dd.MM.yyyy", '.', "'01.03.2005'"},
        {"M/d/yyyy", '/', "'3/1/2005'"},
        {"dd/MM/yyyy", '/', "'01/03/2005'"},
        {"yyyy-MM-dd", '/', "'2005-03-01'"},
        {"d.M.yy", '.', "'1.3.05'"},
        {"d/M/yyyy", '-', "'1-3-2005'"},
        {"m/d/yy", '/', "'3/1/05'"},
        {"d/M/yy", '\'', "'1''3''05'"},  // a quote as the separator is doubled
    };
    for (const auto& c : cases) {
        UseSettings('.', c.pattern, c.separator);
        EXPECT_EQ(DatePlace(firstOfMarch), c.place) << c.pattern;
    }
    UseSettings(',', "dd.MM.yyyy", '.');
    EXPECT_EQ(DateForm({2005, 3, 31}), "31.03.2005");
    EXPECT_EQ(DatePlace(ReadValue{"31.03.2005"}), "'31.03.2005'");
}

TEST_F(ValueForms, TextsStandQuotedWithTheirQuotesDoubled) {
    const struct {
        const char* text;
        const char* place;
    } cases[] = {
        {"O'Neil", "'O''Neil'"},
        {"''", "''''''"},
        {"'", "''''"},
        {"", "''"},  // a stored empty text is a text, not a missing one
        {"  leading", "'  leading'"},
        {"Smith, John", "'Smith, John'"},
        {"\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.", "'\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.'"},  // bytes unchanged
        {"a\"b\\c;--", "'a\"b\\c;--'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quote(c.text), c.place) << c.text;
        EXPECT_EQ(TextPlace(ReadValue{c.text}), c.place) << c.text;
    }
}

TEST_F(ValueForms, MonthNumberAndYear) {
    const struct {
        TDate day;
        const char* month;
        const char* year;
    } cases[] = {
        {{2005, 1, 31}, "1", "2005"},
        {{2005, 3, 1}, "3", "2005"},
        {{2024, 10, 15}, "10", "2024"},
        {{1999, 12, 31}, "12", "1999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonthNumber(c.day), c.month);
        EXPECT_EQ(YearNumber(c.day), c.year);
    }
}

TEST_F(ValueForms, AMissingValueIsNullAtEveryPlace) {
    // Whatever text the field reads for a missing value, the place is null.
    for (const char* text : {"", "0", "x"}) {
        const ReadValue missing{text, true};
        EXPECT_EQ(IntegerPlace(missing), "null");
        EXPECT_EQ(AmountPlace(missing), "null");
        EXPECT_EQ(DatePlace(missing), "null");
        EXPECT_EQ(TextPlace(missing), "null");
    }
    EXPECT_EQ(AmountPlace(std::optional<double>()), "null");
    // A present zero is a value.
    EXPECT_EQ(AmountPlace(std::optional<double>(0.0)), "'0'");
    EXPECT_EQ(IntegerPlace(ReadValue{"0"}), "0");
}

}  // namespace
