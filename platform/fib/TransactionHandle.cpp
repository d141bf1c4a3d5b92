/*
 * Holds one client library transaction handle, where a nonzero value means active. Start sets the
 * handle and the library pointer together, so lib_ can be used whenever handle_ is nonzero. End
 * raises on a refusal, while ForceEnd discards the status and always finishes inactive.
 */
#include "platform/fib/TransactionHandle.h"

#include <type_traits>

#include "platform/fib/Attachment.h"
#include "platform/fib/ClientLibrary.h"
#include "platform/fib/StatusVector.h"

namespace fib {

// The header keeps ibase.h out of the components' headers.
static_assert(std::is_same_v<isc_tr_handle, unsigned int>);

namespace {

// One entry of isc_start_multiple's list, as the client library reads it.
struct TransactionEntry {
    isc_db_handle* database;
    int length;
    const char* block;
};

}  // namespace

TransactionHandle::~TransactionHandle() { ForceEnd(false); }

void TransactionHandle::Start(const Attachment& attachment, const std::string& block, const std::string& fullName) {
    const ClientLibrary& lib = *attachment.Library();
    TransactionEntry entry{attachment.CallHandle(), static_cast<int>(block.size()), block.data()};
    StatusVector status;
    // The result goes into a local first, so a refused start leaves the members untouched.
    isc_tr_handle transaction = 0;
    if (lib.start_multiple(status.get(), &transaction, 1, &entry)) RaiseInterBaseError(lib, status, fullName);
    handle_ = transaction;
    // Only a pointer is kept: the library object must outlive the active transaction.
    lib_ = &lib;
}

void TransactionHandle::End(bool commit, bool retaining, const std::string& fullName) {
    const auto call = retaining ? (commit ? lib_->commit_retaining : lib_->rollback_retaining)
                                : (commit ? lib_->commit_transaction : lib_->rollback_transaction);
    StatusVector status;
    if (call(status.get(), &handle_)) RaiseInterBaseError(*lib_, status, fullName);
    // A retaining end keeps the transaction going, so the handle and library stay for the next
    // call.
    if (retaining) return;
    handle_ = 0;
    lib_ = nullptr;
}

void TransactionHandle::ForceEnd(bool commit) noexcept {
    if (!handle_) return;
    StatusVector status;
    const ISC_STATUS failed =
        commit ? lib_->commit_transaction(status.get(), &handle_) : lib_->rollback_transaction(status.get(), &handle_);
    // The second status vector is never read: after this attempt the handle is cleared either way.
    if (failed) {
        StatusVector again;
        lib_->rollback_transaction(again.get(), &handle_);
    }
    handle_ = 0;
    lib_ = nullptr;
}

void TransactionHandle::Abandon() noexcept {
    handle_ = 0;
    lib_ = nullptr;
}

}  // namespace fib
