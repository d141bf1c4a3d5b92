/*
 * Converts numbers through std::to_chars and std::from_chars. Floating-point text is assembled by
 * hand: 18 digits are cut to 15, trailing zeros go, and the decimal exponent picks the layout
 * around the separator. The one-argument FloatToStr reads the global FormatSettings on each call,
 * so a later GetFormatSettings changes its results.
 */
#include "platform/rtl/FloatText.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/rtl/FormatSettings.h"

std::string IntToStr(std::int64_t value) {
    char buffer[24];
    // The longest value, the int64 minimum with its sign, takes 20 characters, so the buffer
    // suffices; to_chars writes no terminator.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string TwoDigits(int value) {
    std::string text = IntToStr(value % 100);
    return text.size() < 2 ? "0" + text : text;
}

std::optional<std::int64_t> StrToInt64(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // One sign at most: from_chars takes a minus of its own, which must not
    // follow the plus.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-') return std::nullopt;
    }
    std::int64_t number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    // An empty text or a lone "+" fails, and so does "12 ", where parsing stops before the end.
    if (begin == end || error != std::errc() || stop != end) return std::nullopt;
    return number;
}

std::string FloatToStr(double value, char decimalSeparator) {
    // Also catches -0, which loses its sign. Further down, a zero would be stripped to no digits
    // at all.
    if (value == 0) return "0";
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

    // 18 significant digits, rounded to the nearest: "d.ddddddddddddddddde+XX".
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 17);
    std::string digits;
    const char* p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    int exponent = 0;
    // from_chars reads a minus but not a plus, so the plus is skipped.
    std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, result.ptr, exponent);

    // The sixteenth digit rounds the fifteenth; a carry out of the first
    // digit leaves a single 1 one power of ten higher.
    const bool roundUp = digits[15] >= '5';
    digits.resize(15);
    if (roundUp) {
        int i = 14;
        for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.assign(1, '1');
            ++exponent;
        }
    }
    const auto last = digits.find_last_not_of('0');
    digits.resize(last + 1);
    const int n = static_cast<int>(digits.size());

    std::string text = value < 0 ? "-" : "";
    if (exponent >= 0 && exponent <= 14) {
        // 1200 has digits "12" and exponent 3, so two zeros are appended; 12.5 has "125" and
        // exponent 1, and splits after "12".
        if (n <= exponent + 1) {
            text += digits;
            text.append(exponent + 1 - n, '0');
        } else {
            text += digits.substr(0, exponent + 1);
            text += decimalSeparator;
            text += digits.substr(exponent + 1);
        }
    } else if (exponent < 0 && exponent >= -4) {
        text += '0';
        text += decimalSeparator;
        // 0.00012 has exponent -4: three zeros, then "12".
        text.append(-exponent - 1, '0');
        text += digits;
    } else {
        text += digits[0];
        if (n > 1) {
            text += decimalSeparator;
            text += digits.substr(1);
        }
        text += 'E';
        text += IntToStr(exponent);
    }
    return text;
}

std::string FloatToStr(double value) {
    return FloatToStr(value, FormatSettings.DecimalSeparator);
}
