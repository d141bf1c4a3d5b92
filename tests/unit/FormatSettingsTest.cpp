/*
 * Checks how the format settings are taken from the C library's locales: the translation of a
 * strftime date format into a pattern, the reading of a named locale, and the loading of the
 * global FormatSettings from the current one. Where a pattern can say exactly what the strftime
 * format says, FormatDate's text is compared with the library's for several days, which tests
 * translation and formatting together. Tests that change the process-wide locale or settings run
 * in the GlobalLocale fixture, which puts both back. The Russian cases need ru_RU.UTF-8 to be
 * installed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <string>

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Days that tell day from month and show both one- and two-digit values.
constexpr TDate kDays[] = {{2005, 3, 1}, {2024, 12, 31}, {1999, 10, 9}, {2000, 2, 29}};

// Writes the day as the C library does in the given locale, which is passed by handle so that the
// global one is not involved.
std::string Strftime(const std::string& format, TDate day, locale_t locale) {
    std::tm t{};
    t.tm_year = day.Year - 1900;
    t.tm_mon = day.Month - 1;
    t.tm_mday = day.Day;
    // strftime takes the weekday from this field and does not work it out from the date, so %a and
    // %A depend on it. DayOfWeek counts Sunday as 1, tm_wday as 0.
    t.tm_wday = DayOfWeek(day) - 1;
    char buffer[256];
    // The result is 0 when the text does not fit, which gives an empty string.
    const std::size_t length = strftime_l(buffer, sizeof buffer, format.c_str(), &t, locale);
    return std::string(buffer, length);
}

// A locale handle for the test's comparisons; the global locale stays.
class Locale {
public:
    // newlocale returns a null handle for a locale that is not installed. The constructor accepts
    // that, so a caller checks the object as a bool before using get().
    explicit Locale(const char* name) : handle_(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0))) {}
    ~Locale() {
        if (handle_) freelocale(handle_);
    }
    // A copy would free the same handle a second time.
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;
    locale_t get() const { return handle_; }
    explicit operator bool() const { return handle_ != static_cast<locale_t>(0); }

private:
    locale_t handle_;
};

TEST(FormatSettings, DefaultsWhereTheSystemGivesNothing) {
    const TFormatSettings settings = DefaultFormatSettings();
    EXPECT_EQ(settings.DecimalSeparator, '.');
    EXPECT_EQ(settings.ShortDateFormat, "m/d/yy");
    EXPECT_EQ(settings.DateSeparator, '/');
    // The name arrays are zero-based: 0 is January or Sunday, 11 is December and 6 is Saturday.
    EXPECT_EQ(settings.ShortMonthNames[0], "Jan");
    EXPECT_EQ(settings.LongMonthNames[11], "December");
    EXPECT_EQ(settings.ShortDayNames[0], "Sun");
    EXPECT_EQ(settings.LongDayNames[6], "Saturday");

    const struct {
        const char* name;
        const char* locale;
    } unknowns[] = {
        {"a locale that is not installed", "xx_YY.UTF-8"},
        {"no locale name", nullptr},
    };
    for (const auto& unknown : unknowns) {
        SCOPED_TRACE(unknown.name);
        // A name that cannot be used is no error: the call returns, and these fields hold their
        // defaults.
        const TFormatSettings read = ReadFormatSettings(unknown.locale);
        EXPECT_EQ(read.DecimalSeparator, '.');
        EXPECT_EQ(read.ShortDateFormat, "m/d/yy");
        EXPECT_EQ(read.DateSeparator, '/');
    }
}

// A strftime format with the pattern and separator expected from it. The flag is also false where
// a conversion is dropped: strftime writes a century for %C, and the pattern has nothing for it.
struct PatternCase {
    const char* name;
    const char* dFmt;
    const char* pattern;
    char separator;
    bool sameAsStrftime;  // %e pads with a blank, which the pattern cannot
};

TEST(ShortDatePatternFromStrftime, TurnsTheCLibrarysDateFormatIntoAPattern) {
    // In every row the separator is the first character of the literal text right after the first
    // element, or a slash when none stands there. So "%d.%m/%Y" gives a dot, and its slash must be
    // quoted, or FormatDate would write a dot for it too. The empty quotes in dd''ddd split two
    // elements: without them the pattern would hold a run of five d, which FormatDate copies as
    // plain letters.
    const PatternCase cases[] = {
        {"day first with dots", "%d.%m.%Y", "dd.MM.yyyy", '.', true},
        {"month first, short year", "%m/%d/%y", "MM/dd/yy", '/', true},
        {"day first with slashes", "%d/%m/%Y", "dd/MM/yyyy", '/', true},
        {"year first with dashes", "%Y-%m-%d", "yyyy-MM-dd", '-', true},
        {"%D, the US date", "%D", "MM/dd/yy", '/', true},
        {"%F, the ISO date", "%F", "yyyy-MM-dd", '-', true},
        {"%e, the blank-padded day", "%e.%m.%Y", "d.MM.yyyy", '.', false},
        {"the unpadded flag", "%-d.%-m.%y", "d.M.yy", '.', true},
        {"the E and O modifiers", "%Ey/%Om/%Od", "yy/MM/dd", '/', true},
        {"short names", "%a %d %b %Y", "ddd dd MMM yyyy", ' ', true},
        {"long names", "%A, %d %B %Y", "dddd, dd MMMM yyyy", ',', true},
        {"no separator: the default stays", "%Y%m%d", "yyyyMMdd", '/', true},
        // Literal text that the pattern would read as elements is quoted.
        {"letters of elements", "%d de %B de %Y", "dd \"de\" MMMM \"de\" yyyy", ' ', true},
        {"a \"/\" that is no separator", "%d.%m/%Y", "dd.MM\"/\"yyyy", '.', true},
        {"double quotes", "%d \"x\" %m", "dd '\"'\"x\"'\"' MM", ' ', true},
        {"a single quote", "it's %d", "\"it's\" dd", '/', true},
        {"%% before a letter", "%%d %d", "%\"d\" dd", '/', true},
        // Adjacent elements of one letter stay two elements.
        {"day, then weekday", "%d%a", "dd''ddd", '/', true},
        {"month, then month name", "%m%b", "MM''MMM", '/', true},
        {"a conversion without an equivalent is left out", "%d.%m.%C%y", "dd.MM.yy", '.', false},
    };
    // The C locale has English names, as the default settings do, so the rows with names can be
    // compared as well.
    Locale c("C");
    ASSERT_TRUE(c);
    for (const auto& pc : cases) {
        SCOPED_TRACE(testing::Message() << pc.name << ": " << pc.dFmt);
        std::string pattern;
        // Starts as a value that no row expects, so the slash of rows without a separator must
        // come from the call itself.
        char separator = 0;
        ShortDatePatternFromStrftime(pc.dFmt, pattern, separator);
        EXPECT_EQ(pattern, pc.pattern);
        EXPECT_EQ(separator, pc.separator);
        if (!pc.sameAsStrftime) continue;
        TFormatSettings settings = DefaultFormatSettings();
        settings.ShortDateFormat = pattern;
        // FormatDate writes this character for each unquoted slash in the pattern, so the two
        // results of the translation have to be used together.
        settings.DateSeparator = separator;
        for (const TDate& day : kDays) EXPECT_EQ(FormatDate(pattern, day, settings), Strftime(pc.dFmt, day, c.get()));
    }
}

// What one installed locale should yield. The names are kept in UTF-8 to be readable here and are
// converted for the comparison.
struct LocaleCase {
    const char* name;
    char decimalSeparator;
    const char* pattern;
    char dateSeparator;
    // UTF-8 names: January short, March long, Sunday short, Tuesday long.
    const char* shortJanuary;
    const char* longMarch;
    const char* shortSunday;
    const char* longTuesday;
};

// The Russian March is in the genitive, the form that follows a day number in a date.
const LocaleCase kLocales[] = {
    {"C.UTF-8", '.', "MM/dd/yy", '/', "Jan", "March", "Sun", "Tuesday"},
    {"ru_RU.UTF-8", ',', "dd.MM.yyyy", '.', "янв", "марта", "Вс", "Вторник"},
};

TEST(ReadFormatSettings, RealLocales) {
    for (const LocaleCase& lc : kLocales) {
        SCOPED_TRACE(lc.name);
        Locale locale(lc.name);
        // Stops before the settings are read: a missing locale would yield the defaults, and the
        // mismatches below would hide the real cause.
        ASSERT_TRUE(locale) << lc.name << " is not installed (scripts/setup.sh generates it)";
        const TFormatSettings settings = ReadFormatSettings(lc.name);
        EXPECT_EQ(settings.DecimalSeparator, lc.decimalSeparator);
        EXPECT_EQ(settings.ShortDateFormat, lc.pattern);
        EXPECT_EQ(settings.DateSeparator, lc.dateSeparator);
        // Names come in the program's byte character set.
        EXPECT_EQ(settings.ShortMonthNames[0], Utf8ToWin1251(lc.shortJanuary));
        // Index 2 is March here and Tuesday in the day names below, whose week starts on Sunday.
        EXPECT_EQ(settings.LongMonthNames[2], Utf8ToWin1251(lc.longMarch));
        EXPECT_EQ(settings.ShortDayNames[0], Utf8ToWin1251(lc.shortSunday));
        EXPECT_EQ(settings.LongDayNames[2], Utf8ToWin1251(lc.longTuesday));
        // The short date text is what the C library writes for the locale.
        const std::string dFmt = nl_langinfo_l(D_FMT, locale.get());
        // The library writes UTF-8 in these locales, while the settings hold Windows-1251 bytes,
        // so its text is converted before the comparison.
        for (const TDate& day : kDays) {
            EXPECT_EQ(FormatDate(settings.ShortDateFormat, day, settings),
                      Utf8ToWin1251(Strftime(dFmt, day, locale.get())));
        }
        // The same four names in strftime's notation and in the pattern's: short and long weekday,
        // then short and long month.
        const std::string names = "%a %A %b %B";
        EXPECT_EQ(FormatDate("ddd dddd mmm mmmm", kDays[0], settings),
                  Utf8ToWin1251(Strftime(names, kDays[0], locale.get())));
    }
}

// Saves the process-wide locale and FormatSettings before each test and restores them after it,
// since every other test in the process shares them.
class GlobalLocale : public testing::Test {
protected:
    void SetUp() override {
        // With a null name setlocale only asks for the current locale. A later call may overwrite
        // the string it returns, so it is copied at once.
        saved_ = std::setlocale(LC_ALL, nullptr);
        savedSettings_ = FormatSettings;
    }
    void TearDown() override {
        // The saved text describes all categories, so they return to their own values even if they
        // differed.
        std::setlocale(LC_ALL, saved_.c_str());
        FormatSettings = savedSettings_;
    }

private:
    std::string saved_;
    TFormatSettings savedSettings_;
};

TEST_F(GlobalLocale, GetFormatSettingsReadsEachCategoryOfTheCurrentLocale) {
    ASSERT_TRUE(std::setlocale(LC_ALL, "ru_RU.UTF-8")) << "ru_RU.UTF-8 is not installed";
    // Fills the global settings from the locale just set; the test calls it again after its next
    // change of locale.
    GetFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(FormatSettings.DateSeparator, '.');
    EXPECT_EQ(FormatSettings.LongMonthNames[2], Utf8ToWin1251("марта"));

    // The separator follows LC_NUMERIC, the pattern LC_TIME.
    std::setlocale(LC_ALL, "C.UTF-8");
    // Set after LC_ALL, which would overwrite it. The decimal comma is then Russian, while the
    // date pattern and month names come from C.UTF-8.
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    GetFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings.ShortDateFormat, "MM/dd/yy");
    EXPECT_EQ(FormatSettings.LongMonthNames[2], "March");
}

TEST_F(GlobalLocale, ReadFormatSettingsLeavesTheProgramsSettingsAndLocale) {
    // The locale and the settings start with values unlike the Russian ones, so that anything the
    // call left behind would show in the checks.
    std::setlocale(LC_ALL, "C");
    FormatSettings = DefaultFormatSettings();
    const TFormatSettings ru = ReadFormatSettings("ru_RU.UTF-8");
    EXPECT_EQ(ru.DecimalSeparator, ',');
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(FormatSettings.ShortDateFormat, "m/d/yy");
    EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
}

}  // namespace
