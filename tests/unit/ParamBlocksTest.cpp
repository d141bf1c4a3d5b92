// The connect's and the start's parameter blocks, byte for byte, as the
// components build them for the client library.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/fib/FIBErrors.h"
#include "platform/fib/ParamBlocks.h"
#include "tests/support/Bytes.h"
#include "tests/support/ErrorMessage.h"

namespace {

using testbytes::Bytes;
using fib::DatabaseParamBlock;
using fib::TransactionParamBlock;

// After the version byte 1, each line gives a code byte, a length byte and the value without a
// terminator, in the order of the lines. "WIN1251" has seven characters, so lc_ctype gives 48, 7
// and the text.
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
    // Names match in either case, with or without the prefix. A blank before "=" counts as part of
    // the name, so "lc_ctype " finds no code and adds nothing to the block.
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
        // The caller's own list is trimmed in place, but the spelling and the prefix of its lines
        // stay as given.
        EXPECT_EQ(lines.at(0), c.lineAfter) << c.name;
    }
}

// The length is a single byte, so 255 is the longest value a clause can hold.
TEST(DatabaseParamBlock, AValueBeyond255BytesIsRefusedWithoutShowingIt) {
    const std::string secret(256, 'x');
    std::vector<std::string> lines = {"password=" + secret};
    const std::string message = testerror::MessageOf<EFIBClientError>([&] { DatabaseParamBlock(lines); });
    EXPECT_NE(message.find("password"), std::string::npos) << message;
    // A run of four x could only come from the value. This check prints no message on failure,
    // unlike the one before it, because the message would then hold the value.
    EXPECT_EQ(message.find("xxxx"), std::string::npos);
    lines = {"password=" + std::string(255, 'y')};
    // One version byte, a code and a length byte, then the 255 bytes of the value: 258 in all.
    EXPECT_EQ(DatabaseParamBlock(lines).size(), 1u + 2u + 255u);
}

TEST(TransactionParamBlock, TheReadCommittedLinesGiveFiveBytes) {
    std::vector<std::string> lines = {"write", "isc_tpb_nowait", "rec_version", "read_committed"};
    EXPECT_EQ(TransactionParamBlock(lines), Bytes({3, 9, 7, 17, 15}));
    // A name gives one byte with no length or value. Concurrency gives 2 and wait gives 6, while
    // the empty line and the unknown name give nothing.
    lines = {" ISC_TPB_Concurrency ", "", "wait", "no_such_thing"};
    EXPECT_EQ(TransactionParamBlock(lines), Bytes({3, 2, 6}));
    EXPECT_EQ(lines.at(0), "ISC_TPB_Concurrency");
}

}  // namespace
