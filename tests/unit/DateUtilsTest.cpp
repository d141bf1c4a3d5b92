/*
 * Checks the calendar arithmetic on TDate and the replaceable source behind Date(). Month lengths
 * and bounds are compared with tables, and weekdays with those of the C library. The clock tests
 * install their own source through SetDateSourceForTesting, and their fixture removes it after
 * each test so that later ones see the system clock again.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/rtl/DateUtils.h"

namespace {

TEST(MonthBounds, FirstAndLastDayOfTheMonth) {
    // A year divisible by 4 is a leap year unless 100 divides it and 400 does not: 2000 has 29
    // days in February, 2100 has 28. Some rows start on the first or last day, where one of the
    // bounds is the day itself.
    const struct {
        const char* name;
        TDate day;
        int lastDay;
    } cases[] = {
        {"mid-January", {2024, 1, 15}, 31},
        {"February of a common year", {2023, 2, 10}, 28},
        {"February of a leap year", {2024, 2, 10}, 29},
        {"February of a year divisible by 400", {2000, 2, 1}, 29},
        {"February of a year divisible by 100 only", {2100, 2, 28}, 28},
        {"the last day of a 30-day month", {2024, 4, 30}, 30},
        {"the last day of the year", {2024, 12, 31}, 31},
        {"the first day of a month", {2005, 3, 1}, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": " << c.day.Year << "-" << c.day.Month << "-" << c.day.Day);
        // The outer parentheses keep the macro from taking the commas inside the braces as
        // separators of its arguments.
        EXPECT_EQ(StartOfTheMonth(c.day), (TDate{c.day.Year, c.day.Month, 1}));
        EXPECT_EQ(EndOfTheMonth(c.day), (TDate{c.day.Year, c.day.Month, c.lastDay}));
        EXPECT_EQ(DaysInAMonth(c.day.Year, c.day.Month), c.lastDay);
    }
}

TEST(MonthBounds, EveryMonthOfAYear) {
    const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(DaysInAMonth(2023, month), days[month - 1]) << month;
}

TEST(DayOfWeek, AgreesWithTheCLibraryOverFourCenturies) {
    // mktime's weekday is the independent reference, one day in every 29.
    for (int year = 1901; year <= 2300; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // The count starts anew each month, so this checks the 1st and, where the month has
            // one, the 30th.
            for (int day = 1; day <= DaysInAMonth(year, month); day += 29) {
                std::tm t{};
                t.tm_year = year - 1900;
                t.tm_mon = month - 1;
                t.tm_mday = day;
                t.tm_hour = 12;
                // timegm and gmtime_r both work in UTC, so the machine's time zone and summer time
                // cannot shift the day.
                std::time_t seconds = timegm(&t);
                std::tm back{};
                gmtime_r(&seconds, &back);
                // tm_wday counts Sunday as 0 and DayOfWeek counts it as 1, so Tuesday is 2 there
                // and 3 here. ASSERT stops at the first mismatch instead of reporting thousands.
                ASSERT_EQ(DayOfWeek({year, month, day}), back.tm_wday + 1) << year << "-" << month << "-" << day;
            }
        }
    }
    EXPECT_EQ(DayOfWeek({2005, 3, 1}), 3);  // a Tuesday
}

class ClockSeam : public testing::Test {
protected:
    // Runs even after a failed assertion, so no test date reaches another test. It also drops a
    // source that refers to a local variable of the finished test.
    void TearDown() override { SetDateSourceForTesting({}); }
};

TEST_F(ClockSeam, TestsSetTheDateAndEmptyRestoresTheSystemClock) {
    const struct {
        const char* name;
        TDate day;
    } cases[] = {
        {"the last day of a month", {2005, 3, 31}},
        {"the last day of a year", {2004, 12, 31}},
        {"a leap day", {2024, 2, 29}},
    };
    for (const auto& c : cases) {
        // The day is captured by copy, so the source does not depend on the loop variable.
        SetDateSourceForTesting([day = c.day] { return day; });
        EXPECT_EQ(Date(), c.day) << c.name;
        // Each of these days ends its month, so the end of the month must have the same day
        // number.
        EXPECT_EQ(EndOfTheMonth(Date()).Day, c.day.Day) << c.name;
    }

    SetDateSourceForTesting({});
    // The local date of the system clock, taken around the call so that a
    // midnight between them cannot fail the test.
    const auto localToday = [] {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        // tm_year counts from 1900 and tm_mon from 0, unlike the fields of TDate.
        return TDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
    };
    const TDate before = localToday();
    const TDate today = Date();
    const TDate after = localToday();
    EXPECT_TRUE(today == before || today == after);
}

TEST_F(ClockSeam, ReadsTheDateAnewAtEveryCall) {
    TDate day{2005, 3, 31};
    // Captured by reference, so the assignment below changes what the source returns. A date
    // remembered from the first call would fail the second check.
    SetDateSourceForTesting([&day] { return day; });
    EXPECT_EQ(Date(), (TDate{2005, 3, 31}));
    day = {2005, 4, 1};  // midnight passes
    EXPECT_EQ(Date(), (TDate{2005, 4, 1}));
}

}  // namespace
