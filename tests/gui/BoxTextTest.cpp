// The application's title from the program file's name, and the texts of
// the error box and of the last-resort box.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/vcl/Forms.h"

namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

TEST(Title, FromTheProgramFileName) {
    const std::string longDir = "/" + std::string(250, 'a') + "/";
    const TitleCase cases[] = {
        {"MOVER.EXE", "Mover"},
        {"mover.exe", "mover"},
        {"Transfer.Run.exe", "Transfer"},
        {"C:\\Program Files\\Sales\\MOVER.EXE", "Mover"},
        {"/usr/local/bin/month-transfer", "month-transfer"},
        {"/opt/Month.Transfer/bin/Month-Transfer", "Month-transfer"},  // a full stop in a folder counts not
        {"/opt/Продажи/ПЕРЕНОС.bin", "Перенос"},                        // lower case beyond ASCII
        {"/home/op/.hidden", ""},                                        // cut before the first full stop
        {"/opt/bin/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TApplication::TitleFromPath(c.path), c.title) << c.path;
    // The system reports at most 255 characters of the path.
    EXPECT_EQ(TApplication::TitleFromPath(longDir + "Mover.exe"), "Mov");
}

TEST(Title, ExeNameIsTheFileNameWithoutDirectory) {
    EXPECT_EQ(TApplication::NameFromPath("/usr/local/bin/month-transfer"), "month-transfer");
    EXPECT_EQ(TApplication::NameFromPath("C:\\Sales\\Transfer.Run.exe"), "Transfer.Run.exe");
    EXPECT_EQ(TApplication::NameFromPath("month-transfer"), "month-transfer");
}

struct TextCase {
    std::string message;
    std::string shown;
};

TEST(ErrorBoxText, AFullStopAfterACharacterAboveTheFullStop) {
    const TextCase cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"Done.", "Done."},
        {"Form1.AdDataBase:\r\nUnsuccessful execution.\r\n", "Form1.AdDataBase:\r\nUnsuccessful execution.\r\n"},
        {"Can't load library gds32.dll ", "Can't load library gds32.dll "},
        {"", ""},
        {"Stop!", "Stop!"},
        {"(a)", "(a)"},
        {"a,", "a,"},
        {"a-", "a-"},
        {"a/", "a/."},                           // '/' comes right after '.'
        {"Ошибка", "Ошибка."},                   // UTF-8 bytes are above '.'
        {"\xCE\xF8\xE8\xE1\xEA\xE0", "\xCE\xF8\xE8\xE1\xEA\xE0."},  // and so are Windows-1251 ones
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(LastResortText, ClassModuleAddressAndMessage) {
    const void* address = reinterpret_cast<const void*>(0x1A2Bu);
    EXPECT_EQ(LastResortText("EFIBClientError", "month-transfer", address, "SQL Dialect invalid"),
              "Exception EFIBClientError in module month-transfer at 00001A2B.\r\nSQL Dialect invalid.\r\n");
    // Its own rule: a full stop unless the message ends with one.
    EXPECT_EQ(LastResortText("Exception", "m", address, "Done."),
              "Exception Exception in module m at 00001A2B.\r\nDone.\r\n");
    EXPECT_EQ(LastResortText("Exception", "m", address, "lines\r\n"),
              "Exception Exception in module m at 00001A2B.\r\nlines\r\n.\r\n");
    EXPECT_EQ(LastResortText("Exception", "m", address, "Stop!"),
              "Exception Exception in module m at 00001A2B.\r\nStop!.\r\n");
    EXPECT_EQ(LastResortText("EAbort", "m", nullptr, ""), "Exception EAbort in module m at 00000000.\r\n\r\n");
}

TEST(LastResortText, ClassNames) {
    EXPECT_EQ(ErrorClassName(EInOutError(2)), "EInOutError");
    EXPECT_EQ(ErrorClassName(std::runtime_error("x")), "std::runtime_error");
}

}  // namespace
