#include "platform/rtl/DateUtils.h"

#include <ctime>
#include <utility>

namespace {

std::function<TDate()>& DateSource() {
    static std::function<TDate()> source;
    return source;
}

TDate SystemDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

TDate Date() {
    const auto& source = DateSource();
    return source ? source() : SystemDate();
}

void SetDateSourceForTesting(std::function<TDate()> source) {
    DateSource() = std::move(source);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInAMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

TDate StartOfTheMonth(TDate day) {
    return {day.Year, day.Month, 1};
}

TDate EndOfTheMonth(TDate day) {
    return {day.Year, day.Month, DaysInAMonth(day.Year, day.Month)};
}

int DayOfWeek(TDate day) {
    // Days since 1 March of year 0 of the proleptic Gregorian calendar, with
    // March first so that a leap day ends its year.
    const int y = day.Month <= 2 ? day.Year - 1 : day.Year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int monthFromMarch = (day.Month + 9) % 12;
    const int dayOfYear = (153 * monthFromMarch + 2) / 5 + day.Day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long days = static_cast<long>(era) * 146097 + dayOfEra;
    // 1 March of year 0 was a Wednesday (4 on the Sunday-first scale).
    return static_cast<int>(((days + 3) % 7 + 7) % 7) + 1;
}
