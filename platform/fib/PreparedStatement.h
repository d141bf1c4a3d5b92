#pragma once
// A statement that the server has prepared: its handle, its type, and for
// the result columns their descriptions and the buffers a fetch fills. It
// owns the handle: destroying it drops the statement on the server.
#include <ibase.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fib/ColumnDescription.h"
#include "platform/fib/StatusVector.h"

namespace fib {

class Attachment;
struct ClientLibrary;
struct FieldValue;
class TransactionHandle;

// What the server says a prepared statement is (isc_info_sql_stmt_*).
enum class StatementKind {
    Unknown = 0,
    Select = isc_info_sql_stmt_select,
    Insert = isc_info_sql_stmt_insert,
    Update = isc_info_sql_stmt_update,
    Delete = isc_info_sql_stmt_delete,
    Ddl = isc_info_sql_stmt_ddl,
    GetSegment = isc_info_sql_stmt_get_segment,
    PutSegment = isc_info_sql_stmt_put_segment,
    ExecProcedure = isc_info_sql_stmt_exec_procedure,
    StartTransaction = isc_info_sql_stmt_start_trans,
    Commit = isc_info_sql_stmt_commit,
    Rollback = isc_info_sql_stmt_rollback,
    SelectForUpdate = isc_info_sql_stmt_select_for_upd,
    SetGenerator = isc_info_sql_stmt_set_generator,
    Savepoint = isc_info_sql_stmt_savepoint,
};

// The kind of the server's number; Unknown for one it does not list.
StatementKind StatementKindOf(std::int64_t infoType) noexcept;
// A select's execution opens a cursor that fetches its rows.
bool OpensCursor(StatementKind kind) noexcept;
// Selects and procedures have result columns to describe.
bool HasResultColumns(StatementKind kind) noexcept;

class PreparedStatement {
public:
    // Allocates the handle on the attachment, through its library, and
    // prepares `text` with its length, as it stands, in the transaction and
    // the dialect; asks the statement's type and describes its result
    // columns. Failures raise under `fullName`, the handle released.
    static std::unique_ptr<PreparedStatement> Prepare(const Attachment& db, const TransactionHandle& tr,
                                                      const std::string& text, int dialect,
                                                      const std::string& fullName);
    explicit PreparedStatement(const ClientLibrary& library) : lib_(library) {}
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    // Drops the handle; the server's answer is not looked at.
    ~PreparedStatement();

    const ClientLibrary& Library() const noexcept { return lib_; }
    StatementKind Kind() const noexcept { return kind_; }
    bool IsSelect() const noexcept { return OpensCursor(kind_); }
    bool CursorOpen() const noexcept { return cursorOpen_; }
    const std::vector<ColumnDescription>& Columns() const noexcept { return columns_; }

    // Executes once; a select opens its cursor. An executed COMMIT or
    // ROLLBACK leaves `tr` inactive.
    void Execute(const TransactionHandle& tr, int dialect, const std::string& fullName);
    // The next row of the open cursor into `row`; false at the end, which
    // also closes the cursor. Blob columns are read whole.
    bool Fetch(const Attachment& db, const TransactionHandle& tr, std::vector<FieldValue>& row,
               const std::string& fullName);
    // Closes an open cursor; the statement stays prepared. The server's
    // answer is not looked at: a cursor it refuses to close is one it no
    // longer has.
    void CloseCursor() noexcept;
    // Drops the statement on the server and returns the answer; the handle
    // is gone whatever it says.
    StatusVector Drop() noexcept;
    // The connection is lost: the handle is forgotten without a server call.
    void Abandon() noexcept;

private:
    void Describe(const std::string& fullName);
    void ReadBlob(const Attachment& db, const TransactionHandle& tr, ISC_QUAD id, std::string& bytes,
                  const std::string& fullName);
    XSQLDA* Output() noexcept { return reinterpret_cast<XSQLDA*>(sqlda_.get()); }

    const ClientLibrary& lib_;
    isc_stmt_handle handle_ = 0;
    StatementKind kind_ = StatementKind::Unknown;
    bool cursorOpen_ = false;
    std::vector<ColumnDescription> columns_;
    std::unique_ptr<char[]> sqlda_;
    std::vector<char> data_;
    std::vector<ISC_SHORT> indicators_;
};

}  // namespace fib
