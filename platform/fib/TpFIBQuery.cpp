/*
 * Takes a statement from text through prepare and execute to the fetching of its rows. The
 * prepared statement in statement_ is the central state, null meaning not prepared: a new text or
 * database discards it, a new transaction only closes its cursor. ExecQuery prepares when needed,
 * and FetchNext then reads from the cursor.
 */
#include "platform/fib/TpFIBQuery.h"

#include "platform/fib/ComponentList.h"
#include "platform/fib/FIBErrors.h"
#include "platform/fib/FieldValue.h"
#include "platform/fib/PreparedStatement.h"
#include "platform/fib/TpFIBDatabase.h"
#include "platform/fib/TpFIBTransaction.h"
#include "platform/rtl/AsciiText.h"

using namespace fib;

TpFIBQuery::TpFIBQuery(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

// A statement still prepared drops its handle as it goes.
TpFIBQuery::~TpFIBQuery() {
    if (transaction_) transaction_->DetachQuery(this);
    if (database_) database_->DetachQuery(this);
}

void TpFIBQuery::SetDatabase(TpFIBDatabase* database) {
    if (database == database_) return;
    // The handle is valid only on the old connection, so it goes before the database changes.
    statement_.reset();
    Rebind(database_, database, this, &TpFIBDatabase::DetachQuery, &TpFIBDatabase::AttachQuery);
}

void TpFIBQuery::SetTransaction(TpFIBTransaction* transaction) {
    if (transaction == transaction_) return;
    // The statement itself can stay, since each execute and fetch is handed the transaction's
    // handle anew.
    Close();
    Rebind(transaction_, transaction, this, &TpFIBTransaction::DetachQuery, &TpFIBTransaction::AttachQuery);
}

void TpFIBQuery::SetSQLText(const std::string& text) {
    text_ = text;
    Release(true);
}

void TpFIBQuery::Release(bool unknownHandleIsReleased) {
    if (!statement_) return;
    // The old statement is never executed again, whatever the answer.
    const std::unique_ptr<PreparedStatement> statement = std::move(statement_);
    const StatusVector status = statement->Drop();
    if (!status.Failed()) return;
    // These two codes say that the server has no such statement, so nothing is left to release.
    // SetSQLText accepts that answer, FreeHandle raises it.
    if (unknownHandleIsReleased && (status.Holds(isc_bad_stmt_handle) || status.Holds(isc_dsql_stmt_handle)))
        return;
    RaiseInterBaseError(statement->Library(), status, FullName());
}

bool TpFIBQuery::Prepared() const noexcept { return statement_ != nullptr; }

std::string TpFIBQuery::DatabaseName() const { return database_ ? database_->FullName() : FullName(); }

std::string TpFIBQuery::TransactionName() const { return transaction_ ? transaction_->FullName() : FullName(); }

void TpFIBQuery::CheckTransactionActive() const {
    if (!transaction_ || !transaction_->Active())
        throw EFIBClientError(TransactionName() + " :Transaction is not active.");
}

void TpFIBQuery::Prepare() {
    if (!database_ || !database_->Connected())
        throw EFIBClientError(DatabaseName() + ": Cannot perform operation -- DB is not open.");
    CheckTransactionActive();
    if (IsBlankText(text_)) throw EFIBClientError("Can't Prepare , because  query is empty");
    // Emptied first, so that a failed prepare leaves the query unprepared instead of holding the
    // statement of an earlier prepare.
    statement_.reset();
    statement_ = PreparedStatement::Prepare(database_->HandleOwner(), transaction_->HandleOwner(), text_,
                                            database_->SQLDialect(), FullName());
}

void TpFIBQuery::ExecQuery() {
    // Has to precede Prepare, which demands an active transaction.
    if (qoStartTransaction && transaction_ && !transaction_->Active()) transaction_->StartTransaction();
    if (!Prepared()) Prepare();
    // A statement prepared earlier skips the check in Prepare and may have outlived its
    // transaction, so the check is made again.
    CheckTransactionActive();
    statement_->Execute(transaction_->HandleOwner(), database_->SQLDialect(), FullName());
    // A retaining commit makes the work permanent but keeps the transaction active for the next
    // statement.
    if (qoAutoCommit) transaction_->CommitRetaining();
}

void TpFIBQuery::Close() noexcept {
    if (statement_) statement_->CloseCursor();
}

void TpFIBQuery::FreeHandle() { Release(false); }

void TpFIBQuery::ForgetHandle() noexcept {
    // Abandon comes before the reset because a statement destroyed while still prepared drops its
    // handle with a server call.
    if (statement_) statement_->Abandon();
    statement_.reset();
}

int TpFIBQuery::ColumnCount() const noexcept {
    return statement_ ? static_cast<int>(statement_->Columns().size()) : 0;
}

// Needs a prepared statement; an index outside the columns raises std::out_of_range through at().
const ColumnDescription& TpFIBQuery::Column(int index) const {
    return statement_->Columns().at(static_cast<std::size_t>(index));
}

bool TpFIBQuery::FetchNext(std::vector<FieldValue>& row) {
    // No open cursor reads as the end of the rows, not as an error.
    if (!statement_ || !statement_->CursorOpen()) return false;
    CheckTransactionActive();
    return statement_->Fetch(database_->HandleOwner(), transaction_->HandleOwner(), row, FullName());
}
