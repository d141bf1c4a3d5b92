#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/rtl/Exception.h"
#include "platform/rtl/TextFile.h"
#include "tests/support/ChildProcess.h"

// This program's write(2): the system's own, unless a test asks it to take
// nothing and report nothing, as no regular file does but a flush must
// still survive. It gives up after a thousand such calls, so that a caller
// that asks again and again shows in the count, not as a hang.
namespace {
int zeroWritesLeft = 0;
int zeroWritesSeen = 0;
}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    if (zeroWritesLeft > 0 && fd > 2) {
        --zeroWritesLeft;
        ++zeroWritesSeen;
        return 0;
    }
    return syscall(SYS_write, fd, bytes, count);
}

namespace {

namespace fs = std::filesystem;
using testproc::DropRootForPermissionChecks;
using testproc::InChild;

// The code an operation raises, 0 when it succeeds; its message in *message.
int CodeOf(const std::function<void()>& operation, std::string* message = nullptr) {
    try {
        operation();
        return 0;
    } catch (const EInOutError& e) {
        if (message) *message = e.Message();
        return e.ErrorCode();
    }
}

int AppendCode(TTextFile& file, const std::string& name, std::string* message = nullptr) {
    return CodeOf([&] { file.Append(name); }, message);
}

// Another process's Append of the file.
int AppendCodeInChild(const std::string& name) {
    return InChild([&name] {
        TTextFile other;
        return AppendCode(other, name);
    });
}

// A file size limit makes a write stop part-way without filling a disk: the
// bytes up to the limit reach the file, the rest fails with EFBIG (the signal
// that would end the process is ignored). For a child process alone.
class FileSizeLimit {
public:
    FileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }
    bool Set(rlim_t bytes) {
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        limit.rlim_cur = std::min(bytes, limit.rlim_max);
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    bool Lift() { return Set(RLIM_INFINITY); }
};

class TextFile : public testing::Test {
protected:
    void SetUp() override {
        std::string templ = "/tmp/textfile-test.XXXXXX";
        ASSERT_TRUE(mkdtemp(templ.data()));
        dir_ = templ;
        // Reachable by an unprivileged user, for the read-only case.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Make(const std::string& name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

TEST_F(TextFile, OpenFailuresGiveTheSystemsCodes) {
    const std::string plain = Make("plain.txt", "x");
    const struct {
        const char* name;
        std::string path;
        int code;
        const char* message;
    } cases[] = {
        {"a missing file", (dir_ / "tmp.txt").string(), 2, "File not found"},
        {"a path through a plain file", plain + "/tmp.txt", 2, "File not found"},
        {"no name", "", 3, "Invalid filename"},
        {"a name too long", std::string(5000, 'a'), 3, "Invalid filename"},
        {"a folder", dir_.string(), 5, "File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": " << c.path.substr(0, 80));
        TTextFile file;
        std::string message;
        EXPECT_EQ(AppendCode(file, c.path, &message), c.code);
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(file.IsOpen());
    }
    // Never created.
    EXPECT_FALSE(fs::exists(dir_ / "tmp.txt"));
}

TEST_F(TextFile, AReadOnlyFileIsRefusedWithAccessDenied) {
    const std::string readOnly = Make("readonly.txt", "kept");
    const std::string writable = Make("writable.txt", "");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(writable, fs::perms::all);

    // Root may open any file for writing: the case runs as nobody then.
    const auto asUnprivileged = [](const std::string& name) {
        return InChild([&name] {
            if (!DropRootForPermissionChecks()) return 98;
            TTextFile file;
            return AppendCode(file, name);
        });
    };
    EXPECT_EQ(asUnprivileged(writable), 0);  // the user reaches the folder
    EXPECT_EQ(asUnprivileged(readOnly), 5);
    EXPECT_EQ(Content(readOnly), "kept");
}

TEST_F(TextFile, AppendsAfterTheLastByteAndKeepsEverythingBefore) {
    const struct {
        const char* name;
        const char* file;
        std::string before;
    } cases[] = {
        {"an empty file", "empty.txt", ""},
        {"whole lines", "lines.txt", "12\r\n7\r\n"},
        {"no line end: the new line continues the last one", "noend.txt", "12\r\n7"},
        {"a byte 14 near the end cuts nothing", "byte14.txt", std::string("12\r\n\x0e" "7\r\n", 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Make(c.file, c.before);
        TTextFile file;
        file.Append(path);
        file.Write("17");
        file.Write("\r\n");
        file.Flush();
        file.Write("-3\r\n");
        file.Close();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(Content(path), c.before + "17\r\n-3\r\n");
    }
}

TEST_F(TextFile, WriteBuffersUntilFlushOrClose) {
    const std::string path = Make("tmp.txt", "a\r\n");
    TTextFile file;
    file.Append(path);
    file.Write("1\r\n");
    EXPECT_EQ(Content(path), "a\r\n");
    file.Flush();
    EXPECT_EQ(Content(path), "a\r\n1\r\n");
    file.Flush();  // nothing buffered: nothing written
    file.Write("2\r\n");
    file.Close();
    EXPECT_EQ(Content(path), "a\r\n1\r\n2\r\n");
}

TEST_F(TextFile, AnOpenFileShutsOutEveryOtherWriterButNotReaders) {
    const std::string path = Make("tmp.txt", "5\r\n");
    TTextFile held;
    held.Append(path);
    held.Write("6\r\n");
    held.Flush();

    TTextFile second;
    std::string message;
    EXPECT_EQ(AppendCode(second, path, &message), 32);
    EXPECT_EQ(message, "I/O error 32");
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(AppendCodeInChild(path), 32);
    // A plain reader, here and in another process, reads what was flushed.
    EXPECT_EQ(Content(path), "5\r\n6\r\n");
    EXPECT_EQ(InChild([&path] { return Content(path) == "5\r\n6\r\n" ? 0 : 1; }), 0);

    // Opening the held file again through the same object is refused too,
    // and the earlier open stays usable.
    EXPECT_EQ(AppendCode(held, path), 32);
    ASSERT_TRUE(held.IsOpen());
    held.Write("7\r\n");
    held.Close();
    EXPECT_EQ(Content(path), "5\r\n6\r\n7\r\n");

    // Released: the next opener goes ahead, in this process and in another.
    EXPECT_EQ(AppendCode(second, path), 0);
    second.Close();
    EXPECT_EQ(AppendCodeInChild(path), 0);
}

TEST_F(TextFile, TheDestructorReleasesTheFileSilently) {
    const std::string path = Make("tmp.txt", "");
    {
        TTextFile file;
        file.Append(path);
        file.Write("8\r\n");
    }
    EXPECT_EQ(Content(path), "8\r\n");
    TTextFile again;
    EXPECT_EQ(AppendCode(again, path), 0);
}

TEST_F(TextFile, WriteFailuresRaiseTheirCodeAndCloseStillReleases) {
    // Every write to /dev/full fails with ENOSPC.
    TTextFile file;
    file.Append("/dev/full");
    file.Write("1\r\n");
    std::string message;
    EXPECT_EQ(CodeOf([&] { file.Flush(); }, &message), ENOSPC);
    EXPECT_EQ(message, "I/O error " + std::to_string(ENOSPC));
    EXPECT_TRUE(file.IsOpen());
    file.Write("2\r\n");
    EXPECT_EQ(CodeOf([&] { file.Close(); }), ENOSPC);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(AppendCode(file, "/dev/full"), 0);
}

TEST_F(TextFile, AWriteThatFailsPartWayIsCutBackToWhereItsLineBegan) {
    const std::string before = "5\r\n12\r\n";
    const std::string line = "1717\r\n";
    const struct {
        const char* name;
        std::size_t roomForTheLine;  // bytes of the line that fit under the limit
    } cases[] = {
        {"the digits fit, not the line end", 4},
        {"one digit fits", 1},
        {"all but the LF fits", line.size() - 1},
        {"nothing fits", 0},
        {"the whole line fits", line.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool fits = c.roomForTheLine == line.size();
        const std::string path = Make("tmp.txt", before);
        const std::string expectedMessage = "I/O error " + std::to_string(EFBIG);
        // In a child: the limit stays there.
        const int outcome = InChild([&] {
            FileSizeLimit limit;
            if (!limit.Set(before.size() + c.roomForTheLine)) return 98;

            TTextFile file;
            file.Append(path);
            file.Write(line);
            std::string message;
            const int code = CodeOf([&] { file.Flush(); }, &message);
            if (code != (fits ? 0 : EFBIG)) return 1;
            if (!fits && message != expectedMessage) return 2;
            // The file is still held by this open: the cut did not let go.
            TTextFile other;
            if (AppendCode(other, path) != 32) return 3;
            // Once there is room again the next line starts a line of its
            // own, right after the last whole one.
            if (!limit.Lift()) return 98;
            file.Write("18\r\n");
            file.Close();
            return 0;
        });
        EXPECT_EQ(outcome, 0) << "1: wrong code; 2: wrong message; 3: the lock was lost";
        EXPECT_EQ(Content(path), before + (fits ? line : "") + "18\r\n");
        fs::remove(path);
    }
}

TEST_F(TextFile, LinesThatAnotherWriterAppendsMeanwhileAreKept) {
    // A shell's >> takes no lock: it opens for appending and writes.
    const auto shellAppends = [](const std::string& path, const std::string& line) {
        std::ofstream(path, std::ios::binary | std::ios::app) << line;
    };
    const std::string path = Make("tmp.txt", "5\r\n");
    TTextFile file;
    file.Append(path);
    shellAppends(path, "before the first\n");
    file.Write("17\r\n");
    file.Flush();
    shellAppends(path, "between\n");
    EXPECT_EQ(InChild([&] {
                  shellAppends(path, "from another process\n");
                  return 0;
              }),
              0);
    file.Write("18\r\n");
    file.Close();
    EXPECT_EQ(Content(path), "5\r\nbefore the first\n17\r\nbetween\nfrom another process\n18\r\n");
}

TEST_F(TextFile, ACutBackTakesNoneOfAnotherWritersLines) {
    const std::string path = Make("tmp.txt", "5\r\n");
    const int outcome = InChild([&] {
        FileSizeLimit limit;
        TTextFile file;
        file.Append(path);
        std::ofstream(path, std::ios::binary | std::ios::app) << "shell\n";
        // Room for two bytes of the line: the rest fails with EFBIG.
        if (!limit.Set(fs::file_size(path) + 2)) return 98;
        file.Write("1717\r\n");
        if (CodeOf([&] { file.Flush(); }) != EFBIG) return 1;
        if (!limit.Lift()) return 98;
        std::ofstream(path, std::ios::binary | std::ios::app) << "shell again\n";
        file.Write("18\r\n");
        file.Close();
        return 0;
    });
    EXPECT_EQ(outcome, 0) << "1: the part-way write did not fail";
    EXPECT_EQ(Content(path), "5\r\nshell\nshell again\n18\r\n");
}

TEST_F(TextFile, AWriteThatTakesNothingIsAWriteError) {
    const std::string path = Make("tmp.txt", "5\r\n");
    TTextFile file;
    file.Append(path);
    file.Write("17\r\n");
    zeroWritesSeen = 0;
    zeroWritesLeft = 1000;
    std::string message;
    const int code = CodeOf([&] { file.Flush(); }, &message);
    zeroWritesLeft = 0;
    EXPECT_EQ(zeroWritesSeen, 1) << "the flush asked again after a write that took nothing";
    EXPECT_EQ(code, 101);
    EXPECT_EQ(message, "I/O error 101");
    // The next line goes whole after the last one.
    file.Write("18\r\n");
    file.Close();
    EXPECT_EQ(Content(path), "5\r\n18\r\n");
}

TEST_F(TextFile, AClosedFileTakesNoWork) {
    TTextFile file;
    EXPECT_EQ(CodeOf([&] { file.Write("1"); }), 103);
    EXPECT_EQ(CodeOf([&] { file.Flush(); }), 103);
    EXPECT_EQ(CodeOf([&] { file.Close(); }), 103);
}

}  // namespace
