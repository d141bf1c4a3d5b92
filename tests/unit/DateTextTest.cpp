/*
 * Pins how FormatDate turns a pattern, a date and settings into text. Most checks use one day
 * whose day and month are different single digits, so that padding and a swapped order both show.
 * The patterns cover numbers, names, quoted text and letters that have no meaning for a date.
 * FormatDate gets its settings as an argument, while DateToStr reads the global FormatSettings,
 * which its test saves and puts back.
 */
#include <gtest/gtest.h>

#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"

namespace {

constexpr TDate kFirstOfMarch2005{2005, 3, 1};  // a Tuesday

// Changes the separator alone; the other fields keep their defaults.
TFormatSettings WithSeparator(char separator) {
    TFormatSettings settings = DefaultFormatSettings();
    settings.DateSeparator = separator;
    return settings;
}

TEST(FormatDate, TheDayUnderEveryCommonPattern) {
    // The first dotted row and the ISO row are given a slash as separator, so the dots and dashes
    // in their results can only have been copied from the pattern.
    const struct {
        const char* name;
        const char* pattern;
        char separator;
        const char* text;
    } cases[] = {
        {"Russian: a dot is no separator", "dd.MM.yyyy", '/', "01.03.2005"},
        {"US, month first", "M/d/yyyy", '/', "3/1/2005"},
        {"British, day first", "dd/MM/yyyy", '/', "01/03/2005"},
        {"ISO: a dash is no separator", "yyyy-MM-dd", '/', "2005-03-01"},
        {"one digit each and a short year", "d.M.yy", '/', "1.3.05"},
        {"the slash writes the separator", "d/M/yyyy", '-', "1-3-2005"},
        {"the default, m for the month", "m/d/yy", '/', "3/1/05"},
        {"Russian with a dot separator", "dd.MM.yyyy", '.', "01.03.2005"},
        {"letters in any case", "DD.mm.YYYY", '/', "01.03.2005"},
        {"y: one letter two digits, three or more at least four", "y|yyy|yyyyy", '/', "05|2005|2005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDate(c.pattern, kFirstOfMarch2005, WithSeparator(c.separator)), c.text)
            << c.name << ": " << c.pattern << " with " << c.separator;
    }
}

TEST(FormatDate, DigitsOfLargerDaysMonthsAndSmallYears) {
    const TFormatSettings settings = DefaultFormatSettings();
    EXPECT_EQ(FormatDate("d.M.yy|dd.MM.yyyy", {2024, 12, 31}, settings), "31.12.24|31.12.2024");
    EXPECT_EQ(FormatDate("yy|yyyy", {2000, 1, 9}, settings), "00|2000");
    // The short year is the last two digits, 87, and the long one is filled with zeros to four,
    // 0987.
    EXPECT_EQ(FormatDate("yy|yyyy", {987, 1, 9}, settings), "87|0987");
}

TEST(FormatDate, NamesOfTheMonthAndTheWeekday) {
    TFormatSettings settings = DefaultFormatSettings();
    EXPECT_EQ(FormatDate("ddd dddd|mmm mmmm", kFirstOfMarch2005, settings), "Tue Tuesday|Mar March");
    // Five days after the Tuesday comes a Sunday, the first entry of the day names.
    EXPECT_EQ(FormatDate("ddd", {2005, 3, 6}, settings), "Sun");
    EXPECT_EQ(FormatDate("mmmm", {2005, 12, 6}, settings), "December");

    // The names are byte texts of the settings, written unchanged.
    settings.ShortMonthNames[2] = "\xEC\xE0\xF0";        // мар
    // Both arrays are zero-based and the week starts on Sunday, so index 2 is March in the one and
    // Tuesday in the other.
    settings.LongDayNames[2] = "\xE2\xF2\xEE\xF0\xED\xE8\xEA";  // вторник
    EXPECT_EQ(FormatDate("dddd, d MMM yyyy", kFirstOfMarch2005, settings),
              "\xE2\xF2\xEE\xF0\xED\xE8\xEA, 1 \xEC\xE0\xF0 2005");
}

TEST(FormatDate, QuotedTextStandsWithoutItsQuotes) {
    // With a dash as separator, a quoted slash can be told from an unquoted one: '/'d"/"m/y gives
    // /1/3-05.
    const TFormatSettings settings = WithSeparator('-');
    // A doubled quote is no escape: 'it''s' is the text "it" followed by the text "s". A quote
    // character is written by enclosing it in quotes of the other kind.
    const struct {
        const char* name;
        const char* pattern;
        const char* text;
    } cases[] = {
        {"in single quotes", "d 'de' mmmm", "1 de March"},
        {"in double quotes", "\"day\" d/m", "day 1-3"},
        {"a quoted separator is a plain slash", "'/'d\"/\"m/y", "/1/3-05"},
        {"two quoted texts side by side", "'it''s' d", "its 1"},
        {"each quote inside the other", "\"'\"d'\"'", "'1\""},
        {"an unclosed quote runs to the end", "d 'open", "1 open"},
        {"an empty quoted text", "''d", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDate(c.pattern, kFirstOfMarch2005, settings), c.text) << c.name << ": " << c.pattern;
    }
}

TEST(FormatDate, ElementsWithoutADayToWriteStandAsTheyAre) {
    const TFormatSettings settings = DefaultFormatSettings();
    // Such elements are copied letter for letter and do not disturb what follows. In "h:mm d.m"
    // the mm after h is copied, while the m after d gives 3.
    const struct {
        const char* name;
        const char* pattern;
        const char* text;
    } cases[] = {
        {"five d", "ddddd", "ddddd"},
        {"six d, then a day", "dddddd d", "dddddd 1"},
        {"a time", "hh:nn:ss", "hh:nn:ss"},
        {"m after h is minutes; a later m is the month again", "h:mm d.m", "h:mm 1.3"},
        {"letters of other elements", "a c e g t z", "a c e g t z"},
        {"no element at all", "x.. q", "x.. q"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDate(c.pattern, kFirstOfMarch2005, settings), c.text) << c.name << ": " << c.pattern;
    }
}

TEST(DateToStr, FollowsTheProgramsSettings) {
    // FormatSettings is shared by the whole process. The checks below are EXPECTs, which go on
    // after a failure, so the restoring line at the end is still reached.
    const TFormatSettings saved = FormatSettings;
    FormatSettings = DefaultFormatSettings();
    EXPECT_EQ(DateToStr(kFirstOfMarch2005), "3/1/05");
    FormatSettings.ShortDateFormat = "dd/MM/yyyy";
    // The slashes of the short format are written as this character, so dd/MM/yyyy gives
    // 31.03.2005.
    FormatSettings.DateSeparator = '.';
    EXPECT_EQ(DateToStr({2005, 3, 31}), "31.03.2005");
    FormatSettings = saved;
}

}  // namespace
