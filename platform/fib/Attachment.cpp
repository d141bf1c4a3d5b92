/*
 * Wraps one database attachment of the client library: Attach makes the handle, Info queries
 * through it, and Detach, which the destructor also runs, gives it up. handle_ and lib_ are set
 * together and cleared together, so a nonzero handle means there is a library to call through.
 */
#include "platform/fib/Attachment.h"

#include <type_traits>

#include "platform/fib/ClientLibrary.h"
#include "platform/fib/StatusVector.h"
#include "platform/fib/TerminationSignals.h"

namespace fib {

// The header keeps ibase.h out of the components' headers.
static_assert(std::is_same_v<isc_db_handle, unsigned int>);

Attachment::~Attachment() { Detach(); }

void Attachment::Attach(const ClientLibrary& library, const std::string& name, const std::string& block,
                        const std::string& fullName) {
    StatusVector status;
    isc_db_handle attachment = 0;
    ISC_STATUS failed;
    {
        // The library's first attach would take SIGINT and SIGTERM from us.
        const TerminationSignalsKept signalsKept;
        failed = library.attach_database(status.get(), static_cast<short>(name.size()), name.data(), &attachment,
                                         static_cast<short>(block.size()), block.data());
    }
    if (failed) RaiseInterBaseError(library, status, fullName);
    // Reached only after success: a refusal raises above with both members still empty, and the
    // destructor then has nothing to detach.
    handle_ = attachment;
    lib_ = &library;
}

bool Attachment::Info(char item, std::span<char> answer, StatusVector& status) noexcept {
    return !lib_->database_info(status.get(), &handle_, 1, &item, static_cast<short>(answer.size()), answer.data());
}

void Attachment::Detach() noexcept {
    // lib_ is null while nothing is attached, so this test must come before the call through it.
    if (!handle_) return;
    StatusVector ignored;
    lib_->detach_database(ignored.get(), &handle_);
    handle_ = 0;
    lib_ = nullptr;
}

}  // namespace fib
