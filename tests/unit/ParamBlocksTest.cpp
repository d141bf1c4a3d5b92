// What the components build for the client library and read from it,
// without a server: the connect's and the start's parameter blocks byte for
// byte, info answers, the engine codes of a status, and the exact text of
// scaled integers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

#include <ibase.h>

#include "platform/fib/FIBErrors.h"
#include "platform/fib/InfoAnswer.h"
#include "platform/fib/ParamBlocks.h"
#include "platform/fib/ScaledDecimal.h"
#include "platform/fib/StatusVector.h"
#include "tests/support/ErrorMessage.h"

namespace {

using fib::DatabaseParamBlock;
using fib::InfoItemValue;
using fib::ScaledIntegerText;
using fib::StatusVector;
using fib::TransactionParamBlock;

std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

TEST(DatabaseParamBlock, TheWindowsThreeLinesGiveVersionThenCodeLengthValue) {
    std::vector<std::string> lines = {"lc_ctype=WIN1251", "user_name=sysdba", "password=pw"};
    EXPECT_EQ(DatabaseParamBlock(lines),
              Bytes({1, 48, 7}) + "WIN1251" + Bytes({28, 6}) + "sysdba" + Bytes({29, 2}) + "pw");
}

TEST(DatabaseParamBlock, LinesAreTrimmedInTheListAndReadByTheirNames) {
    struct Case {
        const char* name;
        std::string line;
        std::string block;  // after the version byte
        std::string lineAfter;
    };
    const Case cases[] = {
        {"blanks around", "  user_name=sysdba \t", Bytes({28, 6}) + "sysdba", "user_name=sysdba"},
        {"the isc_dpb_ prefix", "isc_dpb_lc_ctype=WIN1251", Bytes({48, 7}) + "WIN1251", "isc_dpb_lc_ctype=WIN1251"},
        {"the prefix in capitals", "ISC_DPB_SQL_ROLE_NAME=Boss", Bytes({60, 4}) + "Boss", "ISC_DPB_SQL_ROLE_NAME=Boss"},
        {"the first \"=\" splits", "User_Name=a=b", Bytes({28, 3}) + "a=b", "User_Name=a=b"},
        {"an empty value", "password=", Bytes({29, 0}), "password="},
        {"empty: nothing, but trimmed in the list", " \r\n", "", ""},
        {"no code of ours: left out", "num_buffers=100", "", "num_buffers=100"},
        {"\"lc_ctype \" is no name we know", "lc_ctype = WIN1251", "", "lc_ctype = WIN1251"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = {c.line};
        EXPECT_EQ(DatabaseParamBlock(lines), Bytes({1}) + c.block) << c.name;
        EXPECT_EQ(lines.at(0), c.lineAfter) << c.name;
    }
}

TEST(DatabaseParamBlock, AValueBeyond255BytesIsRefusedWithoutShowingIt) {
    const std::string secret(256, 'x');
    std::vector<std::string> lines = {"password=" + secret};
    const std::string message = testerror::MessageOf<EFIBClientError>([&] { DatabaseParamBlock(lines); });
    EXPECT_NE(message.find("password"), std::string::npos) << message;
    EXPECT_EQ(message.find("xxxx"), std::string::npos);
    lines = {"password=" + std::string(255, 'y')};
    EXPECT_EQ(DatabaseParamBlock(lines).size(), 1u + 2u + 255u);
}

TEST(TransactionParamBlock, TheReadCommittedLinesGiveFiveBytes) {
    std::vector<std::string> lines = {"write", "isc_tpb_nowait", "rec_version", "read_committed"};
    EXPECT_EQ(TransactionParamBlock(lines), Bytes({3, 9, 7, 17, 15}));
    lines = {" ISC_TPB_Concurrency ", "", "wait", "no_such_thing"};
    EXPECT_EQ(TransactionParamBlock(lines), Bytes({3, 2, 6}));
    EXPECT_EQ(lines.at(0), "ISC_TPB_Concurrency");
}

TEST(InfoItemValue, ReadsTheItemsValueAndNeverPastTheAnswersEnd) {
    const char dialect = isc_info_db_sql_dialect;
    struct Case {
        const char* name;
        std::string answer;
        std::optional<std::int64_t> value;
    };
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
    for (const Case& c : cases) EXPECT_EQ(InfoItemValue(c.answer, dialect), c.value) << c.name;

    // The statement's type, as isc_dsql_sql_info answers it.
    EXPECT_EQ(InfoItemValue(Bytes({isc_info_sql_stmt_type, 4, 0, isc_info_sql_stmt_select, 0, 0, 0, isc_info_end}),
                            isc_info_sql_stmt_type),
              isc_info_sql_stmt_select);
}

TEST(StatusVector, HoldsTheEngineCodesOfItsErrorsWhereverTheyStand) {
    static const char table[] = "T";
    StatusVector status;
    const ISC_STATUS values[] = {
        isc_arg_gds, isc_dsql_error, isc_arg_gds, isc_dsql_relation_err,
        isc_arg_string, reinterpret_cast<ISC_STATUS>(table),
        isc_arg_cstring, 1, reinterpret_cast<ISC_STATUS>(table),
        isc_arg_number, isc_login,  // a number that looks like a code is none
        isc_arg_gds, isc_update_conflict,
        isc_arg_warning, isc_deadlock,  // a warning is no error
        isc_arg_end};
    std::copy(std::begin(values), std::end(values), status.values);
    EXPECT_TRUE(status.Failed());
    EXPECT_EQ(status.EngineCodes(),
              (std::vector<ISC_STATUS>{isc_dsql_error, isc_dsql_relation_err, isc_update_conflict}));
    EXPECT_TRUE(status.Holds(isc_dsql_relation_err));
    EXPECT_TRUE(status.Holds(isc_update_conflict));
    EXPECT_FALSE(status.Holds(isc_login));
    EXPECT_FALSE(status.Holds(isc_deadlock));

    // A status filled to its last entry is read no further.
    std::fill(std::begin(status.values), std::end(status.values), isc_arg_gds);
    EXPECT_EQ(status.EngineCodes().size(), ISC_STATUS_LENGTH / 2);

    const StatusVector success;  // what a call that succeeded leaves
    EXPECT_FALSE(success.Failed());
    EXPECT_TRUE(success.EngineCodes().empty());
}

TEST(ScaledIntegerText, IsExactForEveryMagnitude) {
    struct Case {
        const char* name;
        std::int64_t value;
        int scale;
        const char* text;
    };
    const Case cases[] = {
        {"an amount with kopecks", 123456789, -2, "1234567,89"},
        {"a trailing zero goes", 123450, -2, "1234,5"},
        {"a whole amount has no separator", 100, -2, "1"},
        {"zero", 0, -2, "0"},
        {"a negative below one", -5, -2, "-0,05"},
        {"eighteen nines, negative", -99999999999999999LL * 10 - 9, -2, "-9999999999999999,99"},
        {"the largest, unscaled", std::numeric_limits<std::int64_t>::max(), 0, "9223372036854775807"},
        {"the smallest, unscaled", std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
        {"the smallest, all but one digit scaled", std::numeric_limits<std::int64_t>::min(), -18,
         "-9,223372036854775808"},
        {"leading zeros after the separator", 1, -8, "0,00000001"},
        {"a whole number, unscaled", 42, 0, "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaledIntegerText(c.value, c.scale, ','), c.text) << c.name;
}

}  // namespace
