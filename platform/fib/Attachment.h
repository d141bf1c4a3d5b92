#pragma once
// The attachment to one database: its handle and the client library it was
// made through. It owns the handle: destroying it detaches.
#include <span>
#include <string>

namespace fib {

struct ClientLibrary;
struct StatusVector;

class Attachment {
public:
    Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    // Detaches; the server's answer is not looked at.
    ~Attachment();

    // Attaches to `name` with the parameter block, the termination signals
    // left as they were found (TerminationSignalsKept). A refusal raises
    // under `fullName`, nothing attached. Only while not attached.
    void Attach(const ClientLibrary& library, const std::string& name, const std::string& block,
                const std::string& fullName);
    bool Attached() const noexcept { return handle_ != 0; }
    // The client library's isc_db_handle; 0 while not attached.
    unsigned int Value() const noexcept { return handle_; }
    // The library it was attached through; nullptr while not attached.
    const ClientLibrary* Library() const noexcept { return lib_; }

    // One item of isc_database_info into `answer`; false when the call
    // fails, the reason in `status`. Only while attached.
    bool Info(char item, std::span<char> answer, StatusVector& status) noexcept;
    // Detaches and forgets the handle whatever the server says. For a lost
    // connection too: that detach reaches no server, but lets the client
    // library forget the attachment and what hangs on it, which it would
    // otherwise trip over at the process's exit.
    void Detach() noexcept;

private:
    // The library takes the handle by pointer even where it only reads it
    // (a statement's allocation, a blob's opening, a transaction's start):
    // those calls, and only they, get it.
    friend class PreparedStatement;
    friend class TransactionHandle;
    unsigned int* CallHandle() const noexcept { return &handle_; }

    mutable unsigned int handle_ = 0;
    const ClientLibrary* lib_ = nullptr;
};

}  // namespace fib
