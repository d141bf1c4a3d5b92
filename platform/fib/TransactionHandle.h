#pragma once
// A transaction that the server has started on one attachment: its handle
// and the client library. It owns the handle: destroying an active one
// rolls it back.
#include <string>

namespace fib {

class Attachment;
struct ClientLibrary;

class TransactionHandle {
public:
    TransactionHandle() = default;
    TransactionHandle(const TransactionHandle&) = delete;
    TransactionHandle& operator=(const TransactionHandle&) = delete;
    // Rolls an active one back; the server's answer is not looked at.
    ~TransactionHandle();

    // Starts on the attachment with the parameter block (isc_start_multiple).
    // A refusal raises under `fullName`, nothing started. Only while
    // inactive, on an attachment that is attached.
    void Start(const Attachment& attachment, const std::string& block, const std::string& fullName);
    bool Active() const noexcept { return handle_ != 0; }
    // The client library's isc_tr_handle; 0 while inactive.
    unsigned int Value() const noexcept { return handle_; }

    // A commit or a rollback, retaining or not. A refusal raises under
    // `fullName` and leaves the handle as it was; otherwise one that does
    // not retain leaves the transaction inactive. Only while active.
    void End(bool commit, bool retaining, const std::string& fullName);
    // A commit or a rollback, and when that is refused a rollback; inactive
    // afterwards whatever the server says. Nothing while inactive.
    void ForceEnd(bool commit) noexcept;
    // The connection is lost: the handle is forgotten without a server call.
    void Abandon() noexcept;

private:
    // The library takes the handle by pointer, and an executed COMMIT or
    // ROLLBACK statement ends the transaction through it: the statement's
    // calls, and only they, get it.
    friend class PreparedStatement;
    unsigned int* CallHandle() const noexcept { return &handle_; }

    mutable unsigned int handle_ = 0;
    const ClientLibrary* lib_ = nullptr;
};

}  // namespace fib
