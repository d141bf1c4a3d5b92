#pragma once
// A text file opened for appending, shared with other openers for reading
// only. Failures raise EInOutError with the system's code; Write, Flush and
// Close on a file that is not open raise 103.
#include <sys/types.h>

#include <string>

class TTextFile {
public:
    TTextFile() = default;
    ~TTextFile();  // closes without raising
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // Opens the existing file for reading and writing, every other writer
    // that takes a lock shut out (in this process and others). Every write
    // goes to the end of the file as it stands then: what a writer without
    // a lock (a shell's >>) appended in between is kept.
    // 2 when missing, 5 when it may not be opened for writing, 32 when
    // another opener holds it for writing. On an object that is open
    // already, the earlier open is let go only once the new one stands.
    void Append(const std::string& fileName);
    // Buffers text; Flush hands what is buffered to the system in one write.
    // A flush that fails after part of its bytes reached the file cuts the
    // file back to where they began (as far as the system lets it, and not
    // over another writer's bytes), so the file holds whole flushes only;
    // the failure's code is raised as ever, 101 for a write that takes
    // nothing without saying why.
    void Write(const std::string& text);
    void Flush();
    // Flushes and releases the file; it is released also when that fails.
    void Close();
    bool IsOpen() const noexcept { return fd_ >= 0; }

private:
    void CutBackTo(off_t start, off_t end) noexcept;

    int fd_ = -1;
    std::string buffer_;
};
