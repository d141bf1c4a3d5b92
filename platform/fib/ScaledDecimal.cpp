/*
 * Writes a scaled integer as decimal text by placing the separator among its digits, so no
 * rounding through floating point can occur; PowerOfTen supplies matching integer factors.
 */
#include "platform/fib/ScaledDecimal.h"

#include <charconv>

namespace fib {

std::int64_t PowerOfTen(int digits) noexcept {
    std::int64_t result = 1;
    // Eighteen is the limit because 10 to the 19th no longer fits a signed 64-bit integer.
    for (int i = 0; i < digits; ++i) result *= 10;
    return result;
}

std::string ScaledIntegerText(std::int64_t value, int scale, char decimalSeparator) {
    // The magnitude as unsigned, so that the smallest BIGINT has one too.
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    std::string digits(buffer, end);

    std::string text;
    if (scale >= 0) {
        // A positive scale appends zeros, 12 with scale 2 being "1200"; zero stays a single "0".
        text = magnitude == 0 ? "0" : digits + std::string(static_cast<std::size_t>(scale), '0');
    } else {
        const std::size_t places = static_cast<std::size_t>(-scale);
        // Pads so that one digit is left before the separator: 5 with scale -2 becomes "005", then
        // "0" and "05", giving "0.05".
        if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
        std::string whole = digits.substr(0, digits.size() - places);
        std::string fraction = digits.substr(digits.size() - places);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        text = fraction.empty() ? whole : whole + decimalSeparator + fraction;
    }
    if (negative && text != "0") text.insert(0, 1, '-');
    return text;
}

}  // namespace fib
