// Reading a value out of the client library's info answers, never past
// their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

#include <ibase.h>

#include "platform/fib/InfoAnswer.h"
#include "tests/support/Bytes.h"

namespace {

using testbytes::Bytes;
using fib::InfoItemValue;

// An item is one code byte, a two-byte length with the low byte first, then that many value bytes.
// Another item is stepped over by its length; a mark, a missing item or a cut gives nullopt.
TEST(InfoItemValue, ReadsTheItemsValueAndNeverPastTheAnswersEnd) {
    const char dialect = isc_info_db_sql_dialect;
    struct Case {
        const char* name;
        std::string answer;
        std::optional<std::int64_t> value;
    };
    // The bytes fe ff under length 2 read as 0xfffe, and the sign in the last byte makes that -2.
    // Eight bytes fill an int64 exactly: 1 in the lowest and 0x80 in the highest give the minimum
    // plus one. A length of zero or nine gives no value.
    const Case cases[] = {
        {"the item alone", Bytes({dialect, 1, 0, 3, isc_info_end}), 3},
        {"after another item", Bytes({isc_info_ods_version, 2, 0, 12, 0, dialect, 1, 0, 1, isc_info_end}), 1},
        {"four bytes, low byte first", Bytes({dialect, 4, 0, 0x78, 0x56, 0x34, 0x12}), 0x12345678},
        {"the last byte's sign", Bytes({dialect, 2, 0, 0xfe, 0xff}), -2},
        {"eight bytes", Bytes({dialect, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0x80}), std::numeric_limits<std::int64_t>::min() + 1},
        {"another item only", Bytes({isc_info_ods_version, 1, 0, 12, isc_info_end}), std::nullopt},
        {"nothing at all", "", std::nullopt},
        {"the end mark first", Bytes({isc_info_end, dialect, 1, 0, 3}), std::nullopt},
        {"a truncation mark", Bytes({isc_info_truncated, dialect, 1, 0, 3}), std::nullopt},
        {"an error mark", Bytes({isc_info_error, dialect, 1, 0, 3}), std::nullopt},
        {"cut inside the length", Bytes({dialect, 1}), std::nullopt},
        {"cut inside the value", Bytes({dialect, 2, 0, 3}), std::nullopt},
        {"a length beyond the answer", Bytes({dialect, 0xff, 0xff, 3, 0, 0}), std::nullopt},
        {"a length that skips past the end", Bytes({isc_info_ods_version, 9, 0, 12, dialect, 1, 0, 3}), std::nullopt},
        {"an empty value", Bytes({dialect, 0, 0, isc_info_end}), std::nullopt},
        {"a value of nine bytes", Bytes({dialect, 9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), std::nullopt},
    };
    // The result is compared as an optional, so a 0 returned where nullopt is expected fails the
    // case.
    for (const Case& c : cases) EXPECT_EQ(InfoItemValue(c.answer, dialect), c.value) << c.name;

    // The statement's type, as isc_dsql_sql_info answers it.
    EXPECT_EQ(InfoItemValue(Bytes({isc_info_sql_stmt_type, 4, 0, isc_info_sql_stmt_select, 0, 0, 0, isc_info_end}),
                            isc_info_sql_stmt_type),
              isc_info_sql_stmt_select);
}

}  // namespace
