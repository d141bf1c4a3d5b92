/*
 * Checks the conversions between UTF-8 and Windows-1251, and how DisplayText decides which of the
 * two a text is in. Single bytes are compared with iconv, so those expected values do not come
 * from the code under test. The other tests use fixed texts, among them malformed UTF-8, which
 * turns into question marks instead of raising an error.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "platform/rtl/AnsiText.h"

namespace {

// The C library's converter is the independent reference; false when it
// refuses the input.
bool Iconv(const char* to, const char* from, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string input = in;
    // iconv does not grow its output. Four bytes for each input byte cover the longest UTF-8
    // sequence, and the four extra keep the buffer nonempty for empty input.
    out.assign(input.size() * 4 + 4, '\0');
    char* inPtr = input.data();
    std::size_t inLeft = input.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    // outLeft is the part iconv did not fill, so only converted bytes remain.
    out.resize(out.size() - outLeft);
    return ok;
}

TEST(AnsiText, EveryByteAgreesWithTheCLibrarysWindows1251) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        std::string expected;
        if (!Iconv("UTF-8", "CP1251", byte, expected)) {
            EXPECT_EQ(b, 0x98);  // the one byte without a character
            // EF BF BD is U+FFFD, the replacement character. It has no byte to return to, so this
            // case skips the way back.
            EXPECT_EQ(Win1251ToUtf8(byte), "\xEF\xBF\xBD");
            continue;
        }
        EXPECT_EQ(Win1251ToUtf8(byte), expected);
        EXPECT_EQ(Utf8ToWin1251(expected), byte);
    }
}

TEST(AnsiText, RoundTripOfACyrillicText) {
    const std::string utf8 = "Подтверждения в продажу: «Ёлка» № 5 — €";
    const std::string bytes = Utf8ToWin1251(utf8);
    EXPECT_EQ(bytes.size(), 39u);  // one byte a character
    EXPECT_EQ(Win1251ToUtf8(bytes), utf8);
}

TEST(AnsiText, WhatWindows1251CannotHoldBecomesAQuestionMark) {
    // Malformed input costs one question mark a byte: C0 AF gives two and ED A0 80 three. A
    // well-formed character gives a single one, even when it is four bytes long.
    const struct {
        const char* name;
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"a CJK character", "a\xE4\xB8\xAD" "b", "a?b"},
        {"outside the basic plane", "\xF0\x9F\x98\x80", "?"},
        {"an e acute, which has no byte here", "x\xC3\xA9y", "x?y"},
        {"not UTF-8", "\xFF" "a", "?a"},
        {"cut short", "\xD0", "?"},
        {"an overlong \"/\"", "\xC0\xAF", "??"},
        {"a surrogate", "\xED\xA0\x80", "???"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWin1251(c.utf8), c.bytes) << c.name;
    // The explicit length keeps the embedded null, at which a plain literal would end.
    EXPECT_EQ(Utf8ToWin1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// In the last check E9 is followed by a blank, which is not valid UTF-8. The pair D0 9E, valid on
// its own, is therefore also read byte by byte and comes out as two characters.
TEST(DisplayText, KeepsUtf8AndReadsAnythingElseAsWindows1251) {
    const std::string utf8 = "Ошибка ввода-вывода";
    EXPECT_EQ(DisplayText(utf8), utf8);
    EXPECT_EQ(DisplayText("I/O error 32"), "I/O error 32");
    EXPECT_EQ(DisplayText(""), "");
    EXPECT_EQ(DisplayText(Utf8ToWin1251(utf8)), utf8);
    // One stray byte makes the whole text Windows-1251.
    EXPECT_EQ(DisplayText("caf\xE9 \xD0\x9E"), "caf\xD0\xB9 \xD0\xA0\xD1\x9B");
}

}  // namespace
