#pragma once
// How values become statement text. Every statement carries its values as
// literals; each place here gives the exact characters that stand at a
// value's place, enclosing quotes included, or the keyword null (without
// quotes) when the value is missing.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rtl/DateUtils.h"

// A field's value as the statements read it: its text (by the field's own
// kind) and whether it is missing.
struct ReadValue {
    std::string text;
    bool missing = false;
};

// The integer form: "-" for a negative value, then the decimal digits.
std::string IntegerForm(std::int32_t value);
// The amount form's step: the first "," becomes "."; nothing else changes.
std::string CommaToPoint(const std::string& text);
// The date form: the day by the program's short date pattern (no quotes).
std::string DateForm(TDate day);
// The quoting rule: a single quote, the text with every single quote
// doubled, a single quote.
std::string Quote(const std::string& text);
// The month number (1 to 12, no leading zero) and the year, in the integer form.
std::string MonthNumber(TDate day);
std::string YearNumber(TDate day);

// The places: unquoted integer, quoted amount (comma-to-point), quoted
// date, quoted text. A missing value gives null.
std::string IntegerPlace(const ReadValue& value);
std::string IntegerPlace(std::int32_t value);
std::string AmountPlace(const ReadValue& value);
// An amount read as a number: its general floating-point text.
std::string AmountPlace(std::optional<double> value);
std::string DatePlace(const ReadValue& value);
std::string DatePlace(TDate day);
std::string TextPlace(const ReadValue& value);
