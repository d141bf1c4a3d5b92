#pragma once
// Calendar days and the computer's current local date.
#include <compare>
#include <functional>

struct TDate {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    auto operator<=>(const TDate&) const = default;
};

// The computer's current local date, read anew at every call.
TDate Date();

// Tests replace the clock; an empty function restores the system clock.
void SetDateSourceForTesting(std::function<TDate()> source);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
TDate StartOfTheMonth(TDate day);
TDate EndOfTheMonth(TDate day);
// 1 = Sunday ... 7 = Saturday, as the weekday names are ordered.
int DayOfWeek(TDate day);
