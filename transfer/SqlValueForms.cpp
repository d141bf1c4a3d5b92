/*
 * Turns single values into the literal text that statements are built from. The place functions
 * test for a missing value first and give the bare keyword for it; otherwise they shape the text
 * with the form functions and quote it where the place needs quotes.
 */
#include "transfer/SqlValueForms.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/QuotedStr.h"

namespace {

// A missing value: the server takes the keyword where any literal may stand,
// quoted or not; '' or an empty place would be refused or stored wrongly.
const std::string kNull = "null";

}  // namespace

std::string IntegerForm(std::int32_t value) {
    return IntToStr(value);
}

// Works on a copy: "1234,5" gives "1234.5", "1,234,5" gives "1.234,5", and text without a comma
// comes back as it was.
std::string CommaToPoint(const std::string& text) {
    std::string result = text;
    const auto comma = result.find(',');
    if (comma != std::string::npos) result[comma] = '.';
    return result;
}

std::string DateForm(TDate day) {
    return DateToStr(day);
}

std::string Quote(const std::string& text) {
    return QuotedStr(text);
}

std::string MonthNumber(TDate day) {
    return IntegerForm(day.Month);
}

std::string YearNumber(TDate day) {
    return IntegerForm(day.Year);
}

// The text goes in as read, without quotes, so the field must hold an integer.
std::string IntegerPlace(const ReadValue& value) {
    return value.missing ? kNull : value.text;
}

std::string IntegerPlace(std::int32_t value) {
    return IntegerForm(value);
}

std::string AmountPlace(const ReadValue& value) {
    return value.missing ? kNull : Quote(CommaToPoint(value.text));
}

// Tests presence, not size: 0.0 is written as a quoted number.
std::string AmountPlace(std::optional<double> value) {
    return value ? Quote(CommaToPoint(FloatToStr(*value))) : kNull;
}

std::string DatePlace(const ReadValue& value) {
    return value.missing ? kNull : Quote(value.text);
}

std::string DatePlace(TDate day) {
    return Quote(DateForm(day));
}

std::string TextPlace(const ReadValue& value) {
    return value.missing ? kNull : Quote(value.text);
}
