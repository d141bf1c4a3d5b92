#pragma once
// Integer and general floating-point texts, independent of the C locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string IntToStr(std::int64_t value);
// The last two digits of a number from 0 up, a leading zero below 10:
// 7 gives "07", 2024 gives "24" (days, months, short years, clock times).
std::string TwoDigits(int value);
// The whole number a text holds: an optional sign ("+" or "-") and decimal
// digits, nothing else; nullopt for any other text or one out of range.
std::optional<std::int64_t> StrToInt64(std::string_view text);

// The general floating-point text: at most 15 significant digits, fixed
// layout for powers of ten from -4 to 14, exponent layout otherwise,
// "INF", "-INF", "NAN"; the given decimal separator.
std::string FloatToStr(double value, char decimalSeparator);
// The same with the program's regional decimal separator.
std::string FloatToStr(double value);
