#pragma once
// The user's regional settings that the number and date texts follow.
#include <array>
#include <string>

struct TFormatSettings {
    char DecimalSeparator = '.';
    std::string ShortDateFormat = "m/d/yy";
    char DateSeparator = '/';
    // Names in the program's byte character set; index 0 is January / Sunday.
    std::array<std::string, 12> ShortMonthNames;
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames;
    std::array<std::string, 7> LongDayNames;
};

// The settings the whole program uses; written only by GetFormatSettings.
extern TFormatSettings FormatSettings;

// Settings with the defaults for what the locale does not give.
TFormatSettings DefaultFormatSettings();

// Reads the settings from the C library's current locale (LC_NUMERIC for
// the decimal separator, LC_TIME's date format for the short date pattern
// and its separator) and makes them the program's FormatSettings.
void GetFormatSettings();

// The same reading for a named locale, without touching FormatSettings
// (nullptr-free: an unknown locale gives the defaults).
TFormatSettings ReadFormatSettings(const char* localeName);

// Turns a C library date format ("%d.%m.%Y") into a short date pattern
// ("dd.MM.yyyy") and its date separator.
void ShortDatePatternFromStrftime(const std::string& dFmt, std::string& pattern, char& separator);
