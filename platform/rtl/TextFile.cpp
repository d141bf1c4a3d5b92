#include "platform/rtl/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/Exception.h"

namespace {

// The system's codes that the messages know; any other errno stands as it is.
int CodeFor(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return 2;
        case ENAMETOOLONG:
        case EINVAL: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return 5;
        default: return error;
    }
}

constexpr int kSharingViolation = 32;
constexpr int kDiskWriteError = 101;
constexpr int kFileNotOpen = 103;

// A lock on the whole file that belongs to this open file description, not
// to the process: a second open in the same process is refused as well, and
// it goes away with the last descriptor of this open.
bool SetWholeFileLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

TTextFile::~TTextFile() {
    if (fd_ < 0) return;
    try {
        Flush();
    } catch (...) {
    }
    ::close(fd_);
}

void TTextFile::Append(const std::string& fileName) {
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw EInOutError(3);
    // Never O_CREAT: the file must exist. O_APPEND: every write goes to the
    // end of the file as it then stands, so that a line that another program
    // appended meanwhile (one that takes no lock, as a shell's >> does) is
    // kept beside ours, not overwritten. Close-on-exec keeps child processes
    // from sharing the open, and with it the lock.
    const int fd = ::open(fileName.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw EInOutError(CodeFor(errno));
    if (!SetWholeFileLock(fd, F_WRLCK)) {
        const int error = errno;
        ::close(fd);
        throw EInOutError(error == EAGAIN || error == EACCES ? kSharingViolation : CodeFor(error));
    }
    // Only once the new open stands is an earlier one of this object let go
    // (a second Append of one file is refused above by the lock it holds).
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    buffer_.clear();
}

void TTextFile::Write(const std::string& text) {
    if (fd_ < 0) throw EInOutError(kFileNotOpen);
    buffer_ += text;
}

void TTextFile::Flush() {
    if (fd_ < 0) throw EInOutError(kFileNotOpen);
    // Where this flush's bytes begin and where the last of them ended: a
    // write that fails part-way (a full disk, a file size limit) is cut back
    // to the beginning, so that the file never ends in half a line that the
    // next writer's line would continue. No beginning (-1) once another
    // writer's bytes came between ours: those are not to be cut.
    off_t start = -1;
    off_t end = -1;
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            // A write that takes nothing and reports nothing would be asked
            // again for ever: it is the system's refusal all the same.
            const int error = written < 0 ? CodeFor(errno) : kDiskWriteError;
            // What did not reach the file is dropped, not sent again later.
            buffer_.clear();
            if (done > 0) CutBackTo(start, end);
            throw EInOutError(error);
        }
        // Appending leaves the position right after what this write put at
        // the end, wherever another writer had moved the end before it.
        const off_t after = ::lseek(fd_, 0, SEEK_CUR);
        const off_t began = after - written;
        if (done == 0)
            start = began;
        else if (began != end)
            start = -1;
        end = after;
        done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void TTextFile::CutBackTo(off_t start, off_t end) noexcept {
    // Best effort, through this open and so under its lock; only while the
    // file still ends with this flush's bytes, so that a line that another
    // writer appended after them stays whole. When the cut itself fails (a
    // device, not a file) the bytes stay where they are.
    struct stat status {};
    if (start < 0 || ::fstat(fd_, &status) != 0 || status.st_size != end) return;
    (void)::ftruncate(fd_, start);
}

void TTextFile::Close() {
    if (fd_ < 0) throw EInOutError(kFileNotOpen);
    int error = 0;
    try {
        Flush();
    } catch (const EInOutError& e) {
        error = e.ErrorCode();
    }
    // The file is released whatever the flush gave.
    SetWholeFileLock(fd_, F_UNLCK);
    if (::close(fd_) != 0 && error == 0 && errno != EINTR) error = CodeFor(errno);
    fd_ = -1;
    if (error != 0) throw EInOutError(error);
}
