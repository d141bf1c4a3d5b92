#include "platform/rtl/DateText.h"

#include "platform/rtl/AsciiText.h"
#include "platform/rtl/FloatText.h"

namespace {

std::string AtLeastFourDigits(int value) {
    std::string text = IntToStr(value);
    return text.size() < 4 ? std::string(4 - text.size(), '0') + text : text;
}

}  // namespace

// A short date pattern writes a day alone. Runs of five or more d (whole
// date patterns elsewhere), the time letters a, c, e, g, h, n, s, t, z and
// an m that follows an h (minutes) have no day to write: they, like any
// character without a meaning here, are written as they stand. Runs of
// four or more m write the long month name.
std::string FormatDate(const std::string& pattern, TDate day, const TFormatSettings& settings) {
    std::string text;
    bool afterHour = false;  // the last letter element was h: an m means minutes
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            // Quoted text; an unclosed quote runs to the end of the pattern.
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string::npos ? pattern.size() : close;
            text.append(pattern, i + 1, end - i - 1);
            i = end == pattern.size() ? end : end + 1;
            continue;
        }
        const char letter = LowerAscii(c);
        std::size_t run = 1;
        while (i + run < pattern.size() && LowerAscii(pattern[i + run]) == letter) ++run;
        const std::string asItStands = pattern.substr(i, run);
        i += run;

        switch (letter) {
            case 'd':
                if (run == 1) text += IntToStr(day.Day);
                else if (run == 2) text += TwoDigits(day.Day);
                else if (run == 3) text += settings.ShortDayNames[DayOfWeek(day) - 1];
                else if (run == 4) text += settings.LongDayNames[DayOfWeek(day) - 1];
                else text += asItStands;
                break;
            case 'm':
                if (afterHour) text += asItStands;
                else if (run == 1) text += IntToStr(day.Month);
                else if (run == 2) text += TwoDigits(day.Month);
                else if (run == 3) text += settings.ShortMonthNames[day.Month - 1];
                else text += settings.LongMonthNames[day.Month - 1];
                break;
            case 'y':
                text += run <= 2 ? TwoDigits(day.Year) : AtLeastFourDigits(day.Year);
                break;
            case '/':
                text.append(run, settings.DateSeparator);
                break;
            default:
                text += asItStands;
                break;
        }
        if (IsAsciiLetter(letter)) afterHour = letter == 'h';
    }
    return text;
}

std::string DateToStr(TDate day) {
    return FormatDate(FormatSettings.ShortDateFormat, day, FormatSettings);
}
