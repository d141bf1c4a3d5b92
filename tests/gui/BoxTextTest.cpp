// The application's title from the program file's name, and the texts of
// the error box and of the last-resort box.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/vcl/Forms.h"

namespace {

// Plain strings go through the functions behind the title and the two boxes, and no window is
// shown. The title functions reduce a path to a name; ErrorBoxText and LastResortText complete a
// message, each with its own rule for the final full stop. The tables pair an input with the exact
// result, and the name of a row appears only when its check fails.
struct TitleCase {
    const char* name;
    const char* path;
    const char* title;
};

TEST(Title, FromTheProgramFileName) {
    // 252 characters with both slashes, which leaves 3 of the 255 for the file name: "Mover.exe"
    // is cut to "Mov" before the title is taken from it.
    const std::string longDir = "/" + std::string(250, 'a') + "/";
    // The folder goes first, with either kind of slash, then everything from the first full stop
    // on, then all but the first letter turns to lower case. The first letter is never raised:
    // "mover.exe" gives "mover".
    const TitleCase cases[] = {
        {"capitals: the first stays, the rest lower", "MOVER.EXE", "Mover"},
        {"lower case stays", "mover.exe", "mover"},
        {"cut at the first full stop", "Transfer.Run.exe", "Transfer"},
        {"a Windows path", "C:\\Program Files\\Sales\\MOVER.EXE", "Mover"},
        {"no extension", "/usr/local/bin/month-transfer", "month-transfer"},
        {"a full stop in a folder counts not", "/opt/Month.Transfer/bin/Month-Transfer", "Month-transfer"},
        {"lower case beyond ASCII", "/opt/Продажи/ПЕРЕНОС.bin", "Перенос"},
        {"a full stop first leaves nothing", "/home/op/.hidden", ""},
        {"no file name", "/opt/bin/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TApplication::TitleFromPath(c.path), c.title) << c.name << ": " << c.path;
    // The system reports at most 255 characters of the path.
    EXPECT_EQ(TApplication::TitleFromPath(longDir + "Mover.exe"), "Mov");
}

TEST(Title, ExeNameIsTheFileNameWithoutDirectory) {
    EXPECT_EQ(TApplication::NameFromPath("/usr/local/bin/month-transfer"), "month-transfer");
    // Unlike the title, the name keeps its capitals and all its full stops.
    EXPECT_EQ(TApplication::NameFromPath("C:\\Sales\\Transfer.Run.exe"), "Transfer.Run.exe");
    EXPECT_EQ(TApplication::NameFromPath("month-transfer"), "month-transfer");
}

struct TextCase {
    const char* name;
    std::string message;
    std::string shown;
};

TEST(ErrorBoxText, AFullStopAfterACharacterAboveTheFullStop) {
    // The rule looks at the last byte alone and compares it with '.', 0x2E. Blank, '!', ')', ',',
    // '-' and the line feed are lower and get nothing; '/' is 0x2F and gets one. The comparison
    // has to be unsigned: 0xE0, the last Windows-1251 byte here, would be negative as a signed
    // char and lose its full stop.
    const TextCase cases[] = {
        {"a letter last", "File not found", "File not found."},
        {"a digit last", "I/O error 32", "I/O error 32."},
        {"a full stop last", "Done.", "Done."},
        {"a line break last", "Form1.AdDataBase:\r\nUnsuccessful execution.\r\n",
         "Form1.AdDataBase:\r\nUnsuccessful execution.\r\n"},
        {"a blank last", "Can't load library gds32.dll ", "Can't load library gds32.dll "},
        {"empty", "", ""},
        {"an exclamation mark last", "Stop!", "Stop!"},
        {"a parenthesis last", "(a)", "(a)"},
        {"a comma last", "a,", "a,"},
        {"a dash last", "a-", "a-"},
        {"a slash last: '/' comes right after '.'", "a/", "a/."},
        {"UTF-8 bytes are above '.'", "Ошибка", "Ошибка."},
        {"and so are Windows-1251 ones", "\xCE\xF8\xE8\xE1\xEA\xE0", "\xCE\xF8\xE8\xE1\xEA\xE0."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.name;
}

TEST(LastResortText, ClassModuleAddressAndMessage) {
    // Only printed, never dereferenced. The text shows it as at least eight hexadecimal digits, so
    // 0x1A2B becomes 00001A2B.
    const void* address = reinterpret_cast<const void*>(0x1A2Bu);
    EXPECT_EQ(LastResortText("EFIBClientError", "month-transfer", address, "SQL Dialect invalid"),
              "Exception EFIBClientError in module month-transfer at 00001A2B.\r\nSQL Dialect invalid.\r\n");
    // Its own rule: a full stop unless the message ends with one.
    EXPECT_EQ(LastResortText("Exception", "m", address, "Done."),
              "Exception Exception in module m at 00001A2B.\r\nDone.\r\n");
    // The message ends with a line break and not a full stop, so one is added on a line of its
    // own; ErrorBoxText leaves such a message as it is.
    EXPECT_EQ(LastResortText("Exception", "m", address, "lines\r\n"),
              "Exception Exception in module m at 00001A2B.\r\nlines\r\n.\r\n");
    EXPECT_EQ(LastResortText("Exception", "m", address, "Stop!"),
              "Exception Exception in module m at 00001A2B.\r\nStop!.\r\n");
    // An empty message is the exception to the rule and gets no full stop; a null address prints
    // as eight zeros.
    EXPECT_EQ(LastResortText("EAbort", "m", nullptr, ""), "Exception EAbort in module m at 00000000.\r\n\r\n");
}

TEST(LastResortText, ClassNames) {
    EXPECT_EQ(ErrorClassName(EInOutError(2)), "EInOutError");
    // A standard library class keeps its namespace in the name, while the program's own class
    // above has none.
    EXPECT_EQ(ErrorClassName(std::runtime_error("x")), "std::runtime_error");
}

}  // namespace
