/*
 * Checks how integers, amounts, dates and texts are written into SQL statements, both from typed
 * values and from a ReadValue, which is a field's text with a flag for a missing value. Integers
 * stand bare, the other kinds stand in quotes, and a missing value becomes a bare null. Amounts
 * and dates depend on the global FormatSettings, so the fixture saves it before each test and puts
 * it back afterwards, and UseSettings changes it for the calls that follow.
 */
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
    // TearDown also runs after a failed assertion, so changed settings don't reach the next test
    // in the same process.
    void TearDown() override { FormatSettings = saved_; }

    // Starts from the defaults, so nothing from an earlier call in the same test is left in the
    // other settings.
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
        const char* name;
        std::int32_t value;
        const char* text;
    } cases[] = {
        {"zero", 0, "0"},
        {"a negative", -7, "-7"},
        {"a billboard number", 17, "17"},
        {"a thousand, without separators", 1000, "1000"},
        {"the largest", INT32_MAX, "2147483647"},
        {"the smallest", INT32_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntegerForm(c.value), c.text);
        EXPECT_EQ(IntegerPlace(c.value), c.text);
        // With the flag left out a ReadValue counts as present, and its text goes into the
        // statement without quotes.
        EXPECT_EQ(IntegerPlace(ReadValue{c.text}), c.text);
    }
}

TEST_F(ValueForms, AmountsStandQuotedWithAPointUnderEitherSeparator) {
    // The value is rounded to fifteen significant digits before the notation is chosen. So
    // 999999999999999.5 becomes 1E15, and the double just below 0.0001 is written as 0.0001
    // without an exponent. Fixed notation covers rounded magnitudes from 0.0001 to below 1E15, and
    // zero, which loses its sign.
    const struct {
        const char* name;
        double value;
        const char* place;
    } cases[] = {
        {"a whole amount", 1500, "'1500'"},
        {"no trailing zero", 100.10, "'100.1'"},
        {"a negative with kopecks", -25.75, "'-25.75'"},
        {"half a unit", 1350.5, "'1350.5'"},
        {"two thirds, fifteen digits", 2.0 / 3.0, "'0.666666666666667'"},
        {"the binary error of 0.1 + 0.2 vanishes", 0.1 + 0.2, "'0.3'"},
        {"eighteen digits", 0.123456789123456789, "'0.123456789123457'"},
        {"a carry through every digit", 99999999999999.99, "'100000000000000'"},
        {"fifteen nines, still fixed", 999999999999999, "'999999999999999'"},
        {"ten to the fifteenth, an exponent", 1e15, "'1E15'"},
        {"a fraction with an exponent", 1.5e15, "'1.5E15'"},
        {"two exponent digits", 1e20, "'1E20'"},
        {"fifteen nines and a half round up to the exponent", 999999999999999.5, "'1E15'"},
        {"ten to the minus four, still fixed", 0.0001, "'0.0001'"},
        {"ten to the minus five, an exponent", 1e-5, "'1E-5'"},
        {"a fraction below, an exponent", 0.000012, "'1.2E-5'"},
        {"below one", 0.05, "'0.05'"},
        {"a hair below 0.0001 rounds to it", std::nextafter(0.0001, 0.0), "'0.0001'"},
        {"zero", 0.0, "'0'"},
        {"negative zero", -0.0, "'0'"},
    };
    // Both separators must give the same place: 1350.5 is first written as 1350,5 or 1350.5, and
    // the comma is then turned into a point.
    for (const char separator : {',', '.'}) {
        UseSettings(separator, "dd.MM.yyyy", '.');
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", separator " << separator << ", " << c.place);
            EXPECT_EQ(AmountPlace(std::optional<double>(c.value)), c.place);
            // Read as text, the field gives the same general text first.
            EXPECT_EQ(AmountPlace(ReadValue{FloatToStr(c.value)}), c.place);
        }
    }
}

// An amount's text has no thousands separators and so at most one comma, which makes replacing the
// first one enough. "1,2,3" shows that later commas are left alone.
TEST_F(ValueForms, CommaToPointTurnsTheFirstCommaOnly) {
    const struct {
        const char* name;
        const char* text;
        const char* result;
    } cases[] = {
        {"a fraction", "1350,5", "1350.5"},
        {"with an exponent", "1,5E15", "1.5E15"},
        {"a negative", "-25,75", "-25.75"},
        {"a point already", "1350.5", "1350.5"},
        {"a whole amount", "1500", "1500"},
        {"the first comma only", "1,2,3", "1.2,3"},
        {"empty", "", ""},
        {"another separator stays", "1;5", "1;5"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommaToPoint(c.text), c.result) << c.name;

    // Any other regional separator reaches the statement unchanged.
    UseSettings(';', "dd.MM.yyyy", '.');
    EXPECT_EQ(AmountPlace(std::optional<double>(1350.5)), "'1350;5'");
    EXPECT_EQ(AmountPlace(std::optional<double>(std::numeric_limits<double>::infinity())), "'INF'");
}

TEST_F(ValueForms, DatesStandQuotedInTheShortDatePattern) {
    const TDate firstOfMarch{2005, 3, 1};
    // One pattern letter writes a number without padding and two write at least two digits, so 1
    // March is 1.3 under d.M and 01.03 under dd.MM. A "/" stands for DateSeparator, while dots and
    // dashes are copied as they are. Quoting comes last: with a quote as separator the form 1'3'05
    // becomes '1''3''05'.
    const struct {
        const char* name;
        const char* pattern;
        char separator;
        const char* place;
    } cases[] = {
        {"day first with dots", "dd.MM.yyyy", '.', "'01.03.2005'"},
        {"month first", "M/d/yyyy", '/', "'3/1/2005'"},
        {"day first with slashes", "dd/MM/yyyy", '/', "'01/03/2005'"},
        {"year first: a dash is no separator", "yyyy-MM-dd", '/', "'2005-03-01'"},
        {"one digit each and a short year", "d.M.yy", '.', "'1.3.05'"},
        {"the slash writes the separator", "d/M/yyyy", '-', "'1-3-2005'"},
        {"the default pattern", "m/d/yy", '/', "'3/1/05'"},
        {"a quote as the separator is doubled", "d/M/yy", '\'', "'1''3''05'"},
    };
    for (const auto& c : cases) {
        UseSettings('.', c.pattern, c.separator);
        EXPECT_EQ(DatePlace(firstOfMarch), c.place) << c.name << ": " << c.pattern;
    }
    UseSettings(',', "dd.MM.yyyy", '.');
    // DateForm gives the bare text; DatePlace adds the quotes.
    EXPECT_EQ(DateForm({2005, 3, 31}), "31.03.2005");
    EXPECT_EQ(DatePlace(ReadValue{"31.03.2005"}), "'31.03.2005'");
}

// Each quote inside is doubled, then one is put at either end, so a lone quote becomes four.
// Backslashes, double quotes and semicolons need no escape inside an SQL string literal. Empty
// text gives two quotes, which keeps it distinct from null.
TEST_F(ValueForms, TextsStandQuotedWithTheirQuotesDoubled) {
    const struct {
        const char* name;
        const char* text;
        const char* place;
    } cases[] = {
        {"a quote inside", "O'Neil", "'O''Neil'"},
        {"two quotes alone", "''", "''''''"},
        {"one quote alone", "'", "''''"},
        {"a stored empty text is a text, not a missing one", "", "''"},
        {"leading blanks stay", "  leading", "'  leading'"},
        {"a comma", "Smith, John", "'Smith, John'"},
        {"Windows-1251 bytes unchanged", "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.",
         "'\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.'"},
        {"other marks of SQL stay", "a\"b\\c;--", "'a\"b\\c;--'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quote(c.text), c.place) << c.name;
        EXPECT_EQ(TextPlace(ReadValue{c.text}), c.place) << c.name;
    }
}

// Both numbers come back as unquoted text, and the month isn't padded: January is "1", not "01".
TEST_F(ValueForms, MonthNumberAndYear) {
    const struct {
        const char* name;
        TDate day;
        const char* month;
        const char* year;
    } cases[] = {
        {"the first month, without a leading zero", {2005, 1, 31}, "1", "2005"},
        {"a month's first day", {2005, 3, 1}, "3", "2005"},
        {"a two-digit month", {2024, 10, 15}, "10", "2024"},
        {"the last day of a year", {1999, 12, 31}, "12", "1999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonthNumber(c.day), c.month) << c.name;
        EXPECT_EQ(YearNumber(c.day), c.year) << c.name;
    }
}

TEST_F(ValueForms, AMissingValueIsNullAtEveryPlace) {
    // Whatever text the field reads for a missing value, the place is null.
    for (const char* text : {"", "0", "x"}) {
        SCOPED_TRACE(testing::Message() << "read as \"" << text << "\"");
        // The second member is the missing flag. It alone decides: even "0" or "x" gives null once
        // it is set.
        const ReadValue missing{text, true};
        EXPECT_EQ(IntegerPlace(missing), "null");
        EXPECT_EQ(AmountPlace(missing), "null");
        EXPECT_EQ(DatePlace(missing), "null");
        EXPECT_EQ(TextPlace(missing), "null");
    }
    // For a typed amount the empty optional plays the part of the flag.
    EXPECT_EQ(AmountPlace(std::optional<double>()), "null");
    // A present zero is a value.
    EXPECT_EQ(AmountPlace(std::optional<double>(0.0)), "'0'");
    EXPECT_EQ(IntegerPlace(ReadValue{"0"}), "0");
}

}  // namespace
