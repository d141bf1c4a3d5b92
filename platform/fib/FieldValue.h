#pragma once
// One value of a fetched row, as the server stored it; the column's
// description tells which member holds it.
#include <cstdint>
#include <string>

#include "platform/rtl/DateUtils.h"

namespace fib {

struct FieldValue {
    bool isNull = true;
    std::int64_t integer = 0;  // SMALLINT, INTEGER, BIGINT, NUMERIC (unscaled), BOOLEAN
    double real = 0;           // FLOAT, DOUBLE PRECISION
    TDate date;                // DATE, TIMESTAMP
    std::int32_t dayNumber = 0;  // the same day, counted from 17 Nov 1858
    std::uint32_t time = 0;    // TIME, TIMESTAMP: 1/10000 s since midnight
    std::string bytes;         // CHAR, VARCHAR, BLOB, as stored
};

}  // namespace fib
