#pragma once
// One transaction on one connection.
#include <string>
#include <vector>

#include "platform/fib/TransactionHandle.h"
#include "platform/rtl/Classes.h"

class TpFIBDatabase;
class TpFIBQuery;
class TpFIBDataSet;

enum TTransactionAction { TARollback, TARollbackRetaining, TACommit, TACommitRetaining };
// tpbReadCommitted: "write", "isc_tpb_nowait", "rec_version", "read_committed";
// tpbRepeatableRead: "write", "isc_tpb_nowait", "concurrency"; tpbDefault
// leaves TRParams as they are.
enum TTPBMode { tpbDefault, tpbReadCommitted, tpbRepeatableRead };

class TpFIBTransaction : public TComponent {
public:
    explicit TpFIBTransaction(TComponent* owner = nullptr, std::string name = {});
    ~TpFIBTransaction() override;  // forced end with TimeoutAction; never raises

    TpFIBDatabase* DefaultDatabase() const noexcept { return database_; }
    void SetDefaultDatabase(TpFIBDatabase* database);

    TTPBMode TPBMode = tpbReadCommitted;
    std::vector<std::string> TRParams;  // set anew at every start
    TTransactionAction TimeoutAction = TARollback;
    // Read by nothing here: a transaction ends when it is asked to, or with
    // TimeoutAction when its connection or the component goes, never after
    // an idle time.
    int Timeout = 0;

    bool Active() const noexcept;
    // true: StartTransaction(); false: the end, closing the data sets first
    // and rolling back.
    void SetActive(bool active);
    void StartTransaction();
    void Commit();
    void CommitRetaining();   // TACommitRetaining: stays active, data sets untouched
    void Rollback();          // TARollback: closes the data sets, then rolls back
    void RollbackRetaining();
    // The forced end, with TimeoutAction (a retaining commit counts as a
    // commit); raises nothing.
    void ForceEnd() noexcept;
    // The connection was lost: the handle is dropped without a server call
    // and the data sets are closed.
    void ForgetHandle() noexcept;

    // The transaction handle while active (the client library's
    // isc_tr_handle), 0 otherwise.
    unsigned int Handle() const noexcept { return handle_.Value(); }
    // Its owner, for the statements that run in the transaction.
    const fib::TransactionHandle& HandleOwner() const noexcept { return handle_; }

    void AttachQuery(TpFIBQuery* query);
    void DetachQuery(TpFIBQuery* query) noexcept;
    void AttachDataSet(TpFIBDataSet* dataSet);
    void DetachDataSet(TpFIBDataSet* dataSet) noexcept;

private:
    void CheckActive() const;
    // A commit or a rollback; one that does not retain closes the data sets
    // first and leaves the transaction inactive.
    void Finish(bool commit, bool retaining);
    // Before an end: the data sets close, and so do open select cursors.
    void CloseDataSetsAndCursors() noexcept;

    TpFIBDatabase* database_ = nullptr;
    fib::TransactionHandle handle_;
    std::vector<TpFIBQuery*> queries_;
    std::vector<TpFIBDataSet*> dataSets_;
};
