#pragma once
// A statement: its text, its prepared handle, and for a select its cursor.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TpFIBDatabase;
class TpFIBTransaction;
namespace fib {
class PreparedStatement;  // the client library's handle and descriptors
struct ColumnDescription;
struct FieldValue;
}  // namespace fib

class TpFIBQuery : public TComponent {
public:
    explicit TpFIBQuery(TComponent* owner = nullptr, std::string name = {});
    ~TpFIBQuery() override;  // releases a prepared statement; never raises

    TpFIBDatabase* Database() const noexcept { return database_; }
    void SetDatabase(TpFIBDatabase* database);
    TpFIBTransaction* Transaction() const noexcept { return transaction_; }
    void SetTransaction(TpFIBTransaction* transaction);

    bool qoStartTransaction = false;
    bool qoAutoCommit = false;

    const std::string& SQLText() const noexcept { return text_; }
    // Replaces the whole text; a prepared statement is released at once.
    // The text goes to the server exactly as given.
    void SetSQLText(const std::string& text);

    bool Prepared() const noexcept;
    void Prepare();
    // Prepares when needed, then executes once in the transaction; commits
    // nothing.
    void ExecQuery();
    // Closes an open select cursor; the statement stays prepared. The
    // server's answer is not looked at: a cursor it refuses to close is one
    // it no longer has.
    void Close() noexcept;
    // Releases the prepared statement (drop). Raises the server's refusal.
    void FreeHandle();
    // Forgets the prepared statement without a server call (lost connection).
    void ForgetHandle() noexcept;

    // The prepared statement, for the data set that reads its cursor.
    fib::PreparedStatement* Statement() noexcept { return statement_.get(); }
    // The result columns of the prepared statement (none before).
    int ColumnCount() const noexcept;
    const fib::ColumnDescription& Column(int index) const;
    // The next row of the open select cursor; false at its end.
    bool FetchNext(std::vector<fib::FieldValue>& row);

private:
    std::string DatabaseName() const;
    std::string TransactionName() const;
    void CheckTransactionActive() const;
    // Drops the prepared statement, which is gone whatever the server
    // says; a refusal raises under the executor's name, except, when
    // `unknownHandleIsReleased`, the answer that the handle is invalid.
    void Release(bool unknownHandleIsReleased);

    TpFIBDatabase* database_ = nullptr;
    TpFIBTransaction* transaction_ = nullptr;
    std::string text_;
    std::unique_ptr<fib::PreparedStatement> statement_;
};
