/*
 * Checks CrLfToLf against a table of texts: a CR is dropped only when an LF directly follows it,
 * and all other bytes pass unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/LineBreaks.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    std::string shown;
};

TEST(LineBreaks, EveryCrLfBecomesLf) {
    // The NUL case gives its lengths, 5 and 4, because a std::string made from a bare literal
    // would end at the NUL.
    const Case cases[] = {
        {"the warning's lines", "a\r\nb\r\nc", "a\nb\nc"},
        {"a server error's last line", "Form1.AdDataBase:\r\nUnavailable.\r\n", "Form1.AdDataBase:\nUnavailable.\n"},
        {"an empty line between", "a\r\n\r\nb", "a\n\nb"},
        {"LF alone stays", "a\nb", "a\nb"},
        {"CR alone stays", "a\rb\r", "a\rb\r"},
        {"LF CR is no pair", "a\n\rb", "a\n\rb"},
        {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
        {"Windows-1251 bytes pass", "\xCE\xF8\r\n\xE8", "\xCE\xF8\n\xE8"},
        {"a NUL inside passes", std::string("a\0\r\nb", 5), std::string("a\0\nb", 4)},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CrLfToLf(c.text), c.shown) << c.name;
}

}  // namespace
