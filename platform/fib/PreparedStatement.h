#pragma once
// A statement that the server has prepared: its handle, its type, and for
// the result columns their descriptions and the buffers a fetch fills.
#include <ibase.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fib/ColumnDescription.h"
#include "platform/fib/StatusVector.h"

struct ClientLibrary;
struct FieldValue;

struct PreparedStatement {
    // Allocates the handle on the attachment and prepares `text` with its
    // length, as it stands, in the transaction and the dialect; asks the
    // statement's type and describes its result columns. Failures raise
    // under `fullName`, the handle released.
    static std::unique_ptr<PreparedStatement> Prepare(const ClientLibrary& lib, isc_db_handle* db,
                                                      isc_tr_handle* tr, const std::string& text,
                                                      int dialect, const std::string& fullName);
    explicit PreparedStatement(const ClientLibrary& library) : lib(library) {}
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    bool IsSelect() const noexcept;
    // Executes once; a select opens its cursor.
    void Execute(isc_tr_handle* tr, int dialect, const std::string& fullName);
    // The next row of the open cursor into `row`; false at the end, which
    // also closes the cursor. Blob columns are read whole.
    bool Fetch(isc_db_handle* db, isc_tr_handle* tr, std::vector<FieldValue>& row, const std::string& fullName);
    // isc_dsql_free_statement with DSQL_close or DSQL_drop; the answer.
    StatusVector Free(unsigned short option) noexcept;

    const ClientLibrary& lib;
    isc_stmt_handle handle = 0;
    int type = 0;  // isc_info_sql_stmt_*
    bool cursorOpen = false;
    std::vector<ColumnDescription> columns;

private:
    void Describe(const std::string& fullName);
    void ReadBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, std::string& bytes, const std::string& fullName);

    std::unique_ptr<char[]> sqlda_;
    std::vector<char> data_;
    std::vector<ISC_SHORT> indicators_;
    XSQLDA* Output() noexcept { return reinterpret_cast<XSQLDA*>(sqlda_.get()); }
};
