#pragma once
// The exact decimal text of a scaled integer (NUMERIC, DECIMAL), made with
// integer arithmetic: 123450 with scale -2 is "1234.5".
#include <cstdint>
#include <string>

namespace fib {

// Trailing zeros of the fraction, and a bare separator, are left out.
std::string ScaledIntegerText(std::int64_t value, int scale, char decimalSeparator);

// 10 to the power `digits` (0 to 18).
std::int64_t PowerOfTen(int digits) noexcept;

}  // namespace fib
