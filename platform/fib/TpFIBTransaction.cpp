#include "platform/fib/TpFIBTransaction.h"

#include "platform/fib/ClientLibrary.h"
#include "platform/fib/ComponentList.h"
#include "platform/fib/FIBErrors.h"
#include "platform/fib/ParamBlocks.h"
#include "platform/fib/StatusVector.h"
#include "platform/fib/TpFIBDataSet.h"
#include "platform/fib/TpFIBDatabase.h"
#include "platform/fib/TpFIBQuery.h"

using namespace fib;

namespace {

// One entry of isc_start_multiple's list, as the client library reads it.
struct TransactionEntry {
    isc_db_handle* database;
    int length;
    const char* block;
};

}  // namespace

TpFIBTransaction::TpFIBTransaction(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TpFIBTransaction::~TpFIBTransaction() {
    ForceEnd();
    for (TpFIBDataSet* dataSet : std::vector<TpFIBDataSet*>(dataSets_)) dataSet->SetTransaction(nullptr);
    for (TpFIBQuery* query : std::vector<TpFIBQuery*>(queries_)) query->SetTransaction(nullptr);
    if (database_) database_->DetachTransaction(this);
}

void TpFIBTransaction::SetDefaultDatabase(TpFIBDatabase* database) {
    if (database == database_) return;
    ForceEnd();
    Rebind(database_, database, this, &TpFIBDatabase::DetachTransaction, &TpFIBDatabase::AttachTransaction);
}

bool TpFIBTransaction::Active() const noexcept { return handle_ != 0; }

void TpFIBTransaction::SetActive(bool active) {
    if (active)
        StartTransaction();
    else if (Active())
        Rollback();
}

void TpFIBTransaction::StartTransaction() {
    if (Active()) return;
    if (TPBMode == tpbReadCommitted)
        TRParams = {"write", "isc_tpb_nowait", "rec_version", "read_committed"};
    else if (TPBMode == tpbRepeatableRead)
        TRParams = {"write", "isc_tpb_nowait", "concurrency"};
    const std::string block = TransactionParamBlock(TRParams);

    if (!database_ || !database_->Connected())
        throw EFIBClientError((database_ ? database_->FullName() : FullName()) +
                              ": Cannot perform operation -- DB is not open.");
    const ClientLibrary& lib = *database_->Library();
    TransactionEntry entry{database_->Handle(), static_cast<int>(block.size()), block.data()};
    StatusVector status;
    isc_tr_handle transaction = 0;
    if (lib.start_multiple(status.get(), &transaction, 1, &entry)) RaiseInterBaseError(lib, status, FullName());
    handle_ = transaction;
    library_ = &lib;
}

void TpFIBTransaction::CheckActive() const {
    if (!Active()) throw EFIBClientError(FullName() + " :Transaction is not active.");
}

void TpFIBTransaction::Commit() { Finish(true, false); }

void TpFIBTransaction::CommitRetaining() { Finish(true, true); }

void TpFIBTransaction::Rollback() { Finish(false, false); }

void TpFIBTransaction::RollbackRetaining() { Finish(false, true); }

void TpFIBTransaction::Finish(bool commit, bool retaining) {
    CheckActive();
    if (!retaining) CloseDataSetsAndCursors();
    const auto call = retaining ? (commit ? library_->commit_retaining : library_->rollback_retaining)
                                : (commit ? library_->commit_transaction : library_->rollback_transaction);
    StatusVector status;
    if (call(status.get(), &handle_)) RaiseInterBaseError(*library_, status, FullName());
    if (retaining) return;
    handle_ = 0;
    library_ = nullptr;
}

void TpFIBTransaction::ForceEnd() noexcept {
    if (!Active()) return;
    CloseDataSetsAndCursors();
    const bool commit = TimeoutAction == TACommit || TimeoutAction == TACommitRetaining;
    StatusVector status;
    const ISC_STATUS failed = commit ? library_->commit_transaction(status.get(), &handle_)
                                     : library_->rollback_transaction(status.get(), &handle_);
    if (failed) {
        StatusVector again;
        library_->rollback_transaction(again.get(), &handle_);
    }
    handle_ = 0;
    library_ = nullptr;
}

void TpFIBTransaction::ForgetHandle() noexcept {
    if (!Active()) return;
    CloseDataSetsAndCursors();
    handle_ = 0;
    library_ = nullptr;
}

void TpFIBTransaction::CloseDataSetsAndCursors() noexcept {
    for (TpFIBDataSet* dataSet : std::vector<TpFIBDataSet*>(dataSets_)) dataSet->Close();
    for (TpFIBQuery* query : std::vector<TpFIBQuery*>(queries_)) query->Close();
}

unsigned int* TpFIBTransaction::Handle() noexcept { return &handle_; }

void TpFIBTransaction::AttachQuery(TpFIBQuery* query) { AddOnce(queries_, query); }
void TpFIBTransaction::DetachQuery(TpFIBQuery* query) noexcept { Remove(queries_, query); }
void TpFIBTransaction::AttachDataSet(TpFIBDataSet* dataSet) { AddOnce(dataSets_, dataSet); }
void TpFIBTransaction::DetachDataSet(TpFIBDataSet* dataSet) noexcept { Remove(dataSets_, dataSet); }
