/*
 * Ties one transaction to a database and to the data sets and queries registered with it. A start
 * turns the chosen mode into a parameter block and passes it to the handle object, which makes the
 * client library calls. Requested ends go through Finish and can raise; ForceEnd and ForgetHandle
 * cannot. A path that gives up the handle closes the registered data sets and queries beforehand,
 * while the handle is still active.
 */
#include "platform/fib/TpFIBTransaction.h"

#include "platform/fib/ComponentList.h"
#include "platform/fib/FIBErrors.h"
#include "platform/fib/ParamBlocks.h"
#include "platform/fib/TpFIBDataSet.h"
#include "platform/fib/TpFIBDatabase.h"
#include "platform/fib/TpFIBQuery.h"

using namespace fib;

TpFIBTransaction::TpFIBTransaction(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TpFIBTransaction::~TpFIBTransaction() {
    // The end comes first, while the data sets and queries are still registered and can be closed.
    ForceEnd();
    // Looping over a copy keeps the iteration valid if the call takes its entry out of the list
    // through DetachDataSet.
    for (TpFIBDataSet* dataSet : std::vector<TpFIBDataSet*>(dataSets_)) dataSet->SetTransaction(nullptr);
    for (TpFIBQuery* query : std::vector<TpFIBQuery*>(queries_)) query->SetTransaction(nullptr);
    if (database_) database_->DetachTransaction(this);
}

void TpFIBTransaction::SetDefaultDatabase(TpFIBDatabase* database) {
    if (database == database_) return;
    // An active transaction was started on the old database's connection, so it ends before the
    // pointer changes. Setting the same database again returns earlier and leaves it running.
    ForceEnd();
    Rebind(database_, database, this, &TpFIBDatabase::DetachTransaction, &TpFIBDatabase::AttachTransaction);
}

bool TpFIBTransaction::Active() const noexcept { return handle_.Active(); }

void TpFIBTransaction::SetActive(bool active) {
    if (active)
        StartTransaction();
    else if (Active())
        Rollback();
}

void TpFIBTransaction::StartTransaction() {
    if (Active()) return;
    // Changes made to TRParams by hand survive only under tpbDefault; the other two modes
    // overwrite them here.
    if (TPBMode == tpbReadCommitted)
        TRParams = {"write", "isc_tpb_nowait", "rec_version", "read_committed"};
    else if (TPBMode == tpbRepeatableRead)
        TRParams = {"write", "isc_tpb_nowait", "concurrency"};
    const std::string block = TransactionParamBlock(TRParams);

    if (!database_ || !database_->Connected())
        throw EFIBClientError((database_ ? database_->FullName() : FullName()) +
                              ": Cannot perform operation -- DB is not open.");
    handle_.Start(database_->HandleOwner(), block, FullName());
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
    // Closing precedes the server call, so when End raises, the data sets stay closed although the
    // transaction is still active.
    if (!retaining) CloseDataSetsAndCursors();
    handle_.End(commit, retaining, FullName());
}

void TpFIBTransaction::ForceEnd() noexcept {
    if (!Active()) return;
    CloseDataSetsAndCursors();
    handle_.ForceEnd(TimeoutAction == TACommit || TimeoutAction == TACommitRetaining);
}

void TpFIBTransaction::ForgetHandle() noexcept {
    if (!Active()) return;
    CloseDataSetsAndCursors();
    handle_.Abandon();
}

void TpFIBTransaction::CloseDataSetsAndCursors() noexcept {
    for (TpFIBDataSet* dataSet : std::vector<TpFIBDataSet*>(dataSets_)) dataSet->Close();
    for (TpFIBQuery* query : std::vector<TpFIBQuery*>(queries_)) query->Close();
}

void TpFIBTransaction::AttachQuery(TpFIBQuery* query) { AddOnce(queries_, query); }
void TpFIBTransaction::DetachQuery(TpFIBQuery* query) noexcept { Remove(queries_, query); }
void TpFIBTransaction::AttachDataSet(TpFIBDataSet* dataSet) { AddOnce(dataSets_, dataSet); }
void TpFIBTransaction::DetachDataSet(TpFIBDataSet* dataSet) noexcept { Remove(dataSets_, dataSet); }
