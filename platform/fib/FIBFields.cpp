/*
 * Converts values of a data set's current row to text, a double or a 32-bit integer, choosing the
 * conversion by the column's SQL type. A TField stores no value: Value and Column ask the data set
 * through ColumnIndex on each call, so results follow the current row. Numbers, dates and times
 * are read from their own members of the value, and other types from its bytes. The amount, string
 * and boolean fields replace only the text conversion and keep the numeric ones.
 */
#include "platform/fib/FIBFields.h"

#include <ibase.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/fib/ColumnDescription.h"
#include "platform/fib/FieldValue.h"
#include "platform/fib/ScaledDecimal.h"
#include "platform/fib/TpFIBDataSet.h"
#include "platform/rtl/AsciiText.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/FormatSettings.h"

using namespace fib;

namespace {

// Day 0 of the day numbers that AsFloat and AsInteger give dates: 30 Dec
// 1899, counted from the client library's 17 Nov 1858.
constexpr std::int32_t kDayZero = 15018;
// Times count ten-thousandths of a second, so noon is 432000000 ticks, and 432000000 / 864000000
// gives 0.5 of a day.
constexpr double kTicksPerDay = 86400.0 * 10000.0;

// Booleans count as integers here because their value, too, is read from the integer member.
bool IsInteger(short type) { return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_BOOLEAN; }

std::string TimeText(std::uint32_t ticks) {
    // The fraction of a second is dropped, not rounded: 452967890 ticks are 45296 seconds, which
    // gives "12:34:56".
    const unsigned seconds = ticks / 10000;
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

[[noreturn]] void NotAnInteger(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}

// The text serves only the error message, so callers pass the value as it reads before rounding.
std::int32_t CheckedInt32(std::int64_t value, const std::string& text) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        NotAnInteger(text);
    return static_cast<std::int32_t>(value);
}

// A scaled integer rounded to a whole number, half away from zero.
std::int64_t RoundScaled(std::int64_t value, int scale) {
    if (scale >= 0) return value;
    const std::int64_t divisor = PowerOfTen(-scale);
    std::int64_t whole = value / divisor;
    const std::int64_t rest = value % divisor;
    // The remainder takes the sign of the value, so it is made positive before the comparison. At
    // scale -2, -1250 gives whole -12 and rest -50; 50 * 2 reaches 100, so the result is -13. 1249
    // stays 12.
    if ((rest < 0 ? -rest : rest) * 2 >= divisor) whole += value < 0 ? -1 : 1;
    return whole;
}

}  // namespace

TField::TField(TComponent* owner, std::string name, TpFIBDataSet& dataSet, std::string fieldName)
    : TComponent(owner, std::move(name)), dataSet_(dataSet), fieldName_(std::move(fieldName)) {
    dataSet_.AddField(this);
}

// Does not call AddField, unlike the constructor above, though the destructor calls RemoveField
// for both. The base is initialized first, so the component's name is joined before fieldName is
// moved from.
TField::TField(TpFIBDataSet& dataSet, std::string fieldName, MadeFromColumn)
    : TComponent(&dataSet, dataSet.Name() + fieldName), dataSet_(dataSet), fieldName_(std::move(fieldName)) {}

TField::~TField() { dataSet_.RemoveField(this); }

const FieldValue* TField::Value() const { return dataSet_.CurrentValue(ColumnIndex); }

const ColumnDescription* TField::Column() const { return dataSet_.Column(ColumnIndex); }

bool TField::IsNull() const {
    const FieldValue* value = Value();
    return !value || value->isNull;
}

std::string TField::AsString() const {
    const FieldValue* value = Value();
    if (!value || value->isNull) return {};
    // Relies on the data set having a column description wherever it returns a value; the same
    // holds in AsFloat and AsInteger.
    const ColumnDescription& column = *Column();
    switch (column.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
        case SQL_BOOLEAN:
            // A scaled value's exact text, from its integer (a BCD field's);
            // an amount field makes its own from the number.
            return column.scale < 0 ? ScaledIntegerText(value->integer, column.scale, FormatSettings.DecimalSeparator)
                                    : IntToStr(value->integer);
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return FloatToStr(value->real);
        case SQL_TYPE_DATE: return DateToStr(value->date);
        case SQL_TYPE_TIME: return TimeText(value->time);
        case SQL_TIMESTAMP:
            return value->time == 0 ? DateToStr(value->date) : DateToStr(value->date) + " " + TimeText(value->time);
        default: return value->bytes;
    }
}

double TField::AsFloat() const {
    const FieldValue* value = Value();
    if (!value || value->isNull) return 0;
    const ColumnDescription& column = *Column();
    if (IsInteger(column.type)) {
        const double number = static_cast<double>(value->integer);
        // The stored integer 1999 at scale -2 gives 1999 / 100 = 19.99.
        return column.scale < 0 ? number / static_cast<double>(PowerOfTen(-column.scale)) : number;
    }
    switch (column.type) {
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return value->real;
        case SQL_TYPE_DATE: return value->dayNumber - kDayZero;
        case SQL_TYPE_TIME: return value->time / kTicksPerDay;
        case SQL_TIMESTAMP: return (value->dayNumber - kDayZero) + value->time / kTicksPerDay;
        default: break;
    }
    std::string text = TrimBlanks(value->bytes);
    // from_chars accepts only "." as the decimal point, so the configured separator is replaced
    // first: with "," configured, "1,5" is read as 1.5.
    for (char& c : text)
        if (c == FormatSettings.DecimalSeparator) c = '.';
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole trimmed text must be a number: "12abc" stops at the third character and is
    // refused. The message quotes the text untrimmed.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw EConvertError("'" + value->bytes + "' is not a valid floating point value");
    return number;
}

std::int32_t TField::AsInteger() const {
    const FieldValue* value = Value();
    if (!value || value->isNull) return 0;
    const ColumnDescription& column = *Column();
    if (IsInteger(column.type)) return CheckedInt32(RoundScaled(value->integer, column.scale), AsString());
    switch (column.type) {
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const double rounded = std::round(value->real);
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // refused too. It must come before the cast, which is undefined for a double that does
            // not fit.
            if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
                  rounded <= std::numeric_limits<std::int32_t>::max()))
                NotAnInteger(AsString());
            return static_cast<std::int32_t>(rounded);
        }
        case SQL_TYPE_DATE:
        // The day number alone, so a timestamp's time of day is ignored: 18:00 does not round up
        // to the next day.
        case SQL_TIMESTAMP: return value->dayNumber - kDayZero;
        case SQL_TYPE_TIME: return 0;
        default: break;
    }
    const std::optional<std::int64_t> number = StrToInt64(TrimBlanks(value->bytes));
    if (!number) NotAnInteger(value->bytes);
    return CheckedInt32(*number, value->bytes);
}

// Null is tested first because AsFloat gives 0 for it, which would read as a real amount of zero.
std::string TFIBFloatField::AsString() const { return IsNull() ? std::string() : FloatToStr(AsFloat()); }

std::string TFIBStringField::AsString() const {
    std::string text = TField::AsString();
    // Trims only this text; AsFloat and AsInteger read the stored bytes themselves.
    return DataSet().poTrimCharFields ? TrimTrailingBlanks(text) : text;
}

std::string TFIBBooleanField::AsString() const {
    if (IsNull()) return {};
    // IsNull has already ruled out a missing value, so the pointer can be followed here.
    return Value()->integer ? "True" : "False";
}
