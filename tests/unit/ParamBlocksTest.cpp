// The connect's and the start's parameter blocks, byte for byte, and the
// exact text of scaled integers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/fib/FIBErrors.h"
#include "platform/fib/ParamBlocks.h"
#include "platform/fib/ScaledDecimal.h"

namespace {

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
        std::string line;
        std::string block;  // after the version byte
        std::string lineAfter;
    };
    const Case cases[] = {
        {"  user_name=sysdba \t", Bytes({28, 6}) + "sysdba", "user_name=sysdba"},
        {"isc_dpb_lc_ctype=WIN1251", Bytes({48, 7}) + "WIN1251", "isc_dpb_lc_ctype=WIN1251"},
        {"ISC_DPB_SQL_ROLE_NAME=Boss", Bytes({60, 4}) + "Boss", "ISC_DPB_SQL_ROLE_NAME=Boss"},
        {"User_Name=a=b", Bytes({28, 3}) + "a=b", "User_Name=a=b"},  // the first "=" splits
        {"password=", Bytes({29, 0}), "password="},
        {" \r\n", "", ""},                        // empty: nothing, but trimmed in the list
        {"num_buffers=100", "", "num_buffers=100"},  // no code of ours: left out
        {"lc_ctype = WIN1251", "", "lc_ctype = WIN1251"},  // "lc_ctype " is no name we know
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = {c.line};
        EXPECT_EQ(DatabaseParamBlock(lines), Bytes({1}) + c.block) << c.line;
        EXPECT_EQ(lines.at(0), c.lineAfter) << c.line;
    }
}

TEST(DatabaseParamBlock, AValueBeyond255BytesIsRefusedWithoutShowingIt) {
    const std::string secret(256, 'x');
    std::vector<std::string> lines = {"password=" + secret};
    try {
        DatabaseParamBlock(lines);
        FAIL() << "no error";
    } catch (const EFIBClientError& e) {
        EXPECT_NE(e.Message().find("password"), std::string::npos);
        EXPECT_EQ(e.Message().find("xxxx"), std::string::npos);
    }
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

TEST(ScaledIntegerText, IsExactForEveryMagnitude) {
    struct Case {
        std::int64_t value;
        int scale;
        const char* text;
    };
    const Case cases[] = {
        {123456789, -2, "1234567,89"},
        {123450, -2, "1234,5"},
        {100, -2, "1"},
        {0, -2, "0"},
        {-5, -2, "-0,05"},
        {-99999999999999999LL * 10 - 9, -2, "-9999999999999999,99"},
        {std::numeric_limits<std::int64_t>::max(), 0, "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::min(), -18, "-9,223372036854775808"},
        {1, -8, "0,00000001"},
        {42, 0, "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaledIntegerText(c.value, c.scale, ','), c.text) << c.value;
}

}  // namespace
