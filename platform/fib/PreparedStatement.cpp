/*
 * Carries a statement through its life on the server: Prepare allocates the handle, learns the
 * kind and has Describe lay out the output buffers, Execute runs it, and Fetch turns each row in
 * those buffers into FieldValue entries. The output descriptor points into data_ and indicators_,
 * so the three must stay in step. cursorOpen_ links the calls: a successful Execute of a select
 * sets it, Fetch returns rows only while it is set, and the end of the rows or CloseCursor clears
 * it. The library is held by reference and must outlive the statement, whose destructor may still
 * call it.
 */
#include "platform/fib/PreparedStatement.h"

#include <array>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/fib/Attachment.h"
#include "platform/fib/ClientLibrary.h"
#include "platform/fib/FIBErrors.h"
#include "platform/fib/FieldValue.h"
#include "platform/fib/InfoAnswer.h"
#include "platform/fib/TransactionHandle.h"

namespace fib {

namespace {

// Day numbers of the client library count from 17 November 1858.
TDate DecodeDate(const ClientLibrary& lib, ISC_DATE day) {
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
    // January 2024.
    std::tm parts{};
    lib.decode_sql_date(&day, &parts);
    return TDate{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

// The descriptor's names are counted rather than ended by a NUL, so the length decides where the
// text stops; a negative one gives an empty name.
std::string NameOf(const char* text, short length) {
    return std::string(text, static_cast<std::size_t>(length < 0 ? 0 : length));
}

// Copying the bytes out avoids reading a char buffer through a pointer of another type, which the
// language's aliasing and alignment rules do not allow in general.
template <typename T>
T Load(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

}  // namespace

StatementKind StatementKindOf(std::int64_t infoType) noexcept {
    // The server's numbers run from 1 to 14 without a gap.
    if (infoType < isc_info_sql_stmt_select || infoType > isc_info_sql_stmt_savepoint) return StatementKind::Unknown;
    // The cast is exact because the enumerators take their values from the same
    // isc_info_sql_stmt_* constants.
    return static_cast<StatementKind>(infoType);
}

bool OpensCursor(StatementKind kind) noexcept {
    return kind == StatementKind::Select || kind == StatementKind::SelectForUpdate;
}

bool HasResultColumns(StatementKind kind) noexcept { return OpensCursor(kind) || kind == StatementKind::ExecProcedure; }

std::unique_ptr<PreparedStatement> PreparedStatement::Prepare(const Attachment& db, const TransactionHandle& tr,
                                                              const std::string& text, int dialect,
                                                              const std::string& fullName) {
    // The library takes the length as an unsigned short; without this check the cast below would
    // silently prepare only part of a longer text.
    if (text.size() > std::numeric_limits<unsigned short>::max())
        throw EFIBClientError(fullName + ": The statement text is longer than 65535 bytes");
    const ClientLibrary& lib = *db.Library();
    // From here on a failure drops the handle with the statement.
    auto statement = std::make_unique<PreparedStatement>(lib);
    StatusVector status;
    if (lib.dsql_alloc_statement2(status.get(), db.CallHandle(), &statement->handle_))
        RaiseInterBaseError(lib, status, fullName);
    // The length goes with the text, so that the server gets every byte,
    // NUL and line ends inside literals included.
    if (lib.dsql_prepare(status.get(), tr.CallHandle(), &statement->handle_, static_cast<unsigned short>(text.size()),
                         text.data(), static_cast<unsigned short>(dialect), nullptr))
        RaiseInterBaseError(lib, status, fullName);

    const char item = isc_info_sql_stmt_type;
    // Room enough for the largest item InfoItemValue accepts: three bytes of header, eight of
    // value and the end mark make 12.
    std::array<char, 16> answer{};
    if (lib.dsql_sql_info(status.get(), &statement->handle_, 1, &item, static_cast<short>(answer.size()),
                          answer.data()))
        RaiseInterBaseError(lib, status, fullName);
    // If the answer lacks the type, the kind stays Unknown: no columns are described, and
    // execution opens no cursor.
    if (const auto type = InfoItemValue(std::string_view(answer.data(), answer.size()), isc_info_sql_stmt_type))
        statement->kind_ = StatementKindOf(*type);
    if (HasResultColumns(statement->kind_)) statement->Describe(fullName);
    return statement;
}

PreparedStatement::~PreparedStatement() { Drop(); }

// Asks for the columns with room for 16 and, if the server reports more in sqld, asks again with
// exactly that room. It then gives every column a place in one shared buffer. Descriptions are
// copied into columns_ before the descriptor is altered for fetching.
void PreparedStatement::Describe(const std::string& fullName) {
    short allocated = 0;
    auto allocate = [&](short count) {
        // XSQLDA_LENGTH counts the one column entry built into the structure, so at least one is
        // always allocated, even for no columns.
        allocated = count < 1 ? 1 : count;
        sqlda_ = std::make_unique<char[]>(XSQLDA_LENGTH(allocated));
        Output()->version = SQLDA_VERSION1;
        Output()->sqln = allocated;
    };
    StatusVector status;
    allocate(16);
    if (lib_.dsql_describe(status.get(), &handle_, SQLDA_VERSION1, Output()))
        RaiseInterBaseError(lib_, status, fullName);
    if (Output()->sqld > allocated) {
        allocate(Output()->sqld);
        if (lib_.dsql_describe(status.get(), &handle_, SQLDA_VERSION1, Output()))
            RaiseInterBaseError(lib_, status, fullName);
    }

    XSQLDA* out = Output();
    const int count = out->sqld;
    columns_.clear();
    indicators_.assign(static_cast<std::size_t>(count), 0);
    std::vector<std::size_t> offsets;
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        XSQLVAR& var = out->sqlvar[i];
        ColumnDescription column;
        column.name = NameOf(var.aliasname, var.aliasname_length);
        column.relation = NameOf(var.relname, var.relname_length);
        column.field = NameOf(var.sqlname, var.sqlname_length);
        // The lowest bit of sqltype only says that the column may be null; clearing it turns 497
        // into 496, SQL_LONG, so that Fetch can switch on the plain type.
        column.type = static_cast<short>(var.sqltype & ~1);
        column.subType = var.sqlsubtype;
        column.scale = var.sqlscale;
        column.length = var.sqllen;
        // For text columns the low byte of the subtype is the character set; the byte above it
        // holds the collation.
        if (column.IsText()) column.charset = var.sqlsubtype & 0xFF;
        columns_.push_back(std::move(column));

        // Rounds up to a multiple of 8 so that each value starts aligned: after a VARCHAR of 10
        // bytes, which takes 12 with its length prefix, the next column starts at (12 + 7) & ~7 =
        // 16.
        size = (size + 7) & ~std::size_t{7};
        offsets.push_back(size);
        size += static_cast<std::size_t>(var.sqllen) + (columns_.back().type == SQL_VARYING ? 2 : 0);
    }
    data_.assign(size == 0 ? 1 : size, 0);
    // Pointers are set only now that both buffers have their final size; resizing either one later
    // would leave the descriptor pointing at freed memory.
    for (int i = 0; i < count; ++i) {
        XSQLVAR& var = out->sqlvar[i];
        var.sqltype = static_cast<ISC_SHORT>(var.sqltype | 1);  // always with the null indicator
        var.sqldata = data_.data() + offsets[static_cast<std::size_t>(i)];
        var.sqlind = &indicators_[static_cast<std::size_t>(i)];
    }
}

void PreparedStatement::Execute(const TransactionHandle& tr, int dialect, const std::string& fullName) {
    // A cursor left from an earlier execution has to be closed first, as the server refuses to
    // execute a statement whose cursor is still open.
    CloseCursor();
    StatusVector status;
    // A procedure's result comes back with the execution itself.
    const bool withOutput = kind_ == StatementKind::ExecProcedure && !columns_.empty();
    const ISC_STATUS failed =
        withOutput
            ? lib_.dsql_execute2(status.get(), tr.CallHandle(), &handle_, static_cast<unsigned short>(dialect),
                                 nullptr, Output())
            : lib_.dsql_execute(status.get(), tr.CallHandle(), &handle_, static_cast<unsigned short>(dialect),
                                nullptr);
    if (failed) RaiseInterBaseError(lib_, status, fullName);
    // Reached only on success; after a failure the flag remains false, as CloseCursor left it.
    cursorOpen_ = IsSelect();
}

bool PreparedStatement::Fetch(const Attachment& db, const TransactionHandle& tr, std::vector<FieldValue>& row,
                              const std::string& fullName) {
    if (!cursorOpen_) return false;
    StatusVector status;
    const ISC_STATUS answer = lib_.dsql_fetch(status.get(), &handle_, SQLDA_VERSION1, Output());
    // 100 is the library's answer for no more rows, not an error, so it is tested before the
    // general failure check.
    if (answer == 100) {
        CloseCursor();
        return false;
    }
    if (answer) RaiseInterBaseError(lib_, status, fullName);

    // Starting from fresh values keeps the previous row from showing through: a null column has
    // its defaults, and a blob starts from empty bytes, to which ReadBlob appends.
    row.assign(columns_.size(), FieldValue{});
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ColumnDescription& column = columns_[i];
        const XSQLVAR& var = Output()->sqlvar[i];
        FieldValue& value = row[i];
        value.isNull = *var.sqlind == -1;
        if (value.isNull) continue;
        const char* data = var.sqldata;
        switch (column.type) {
            case SQL_SHORT: value.integer = Load<ISC_SHORT>(data); break;
            case SQL_LONG: value.integer = Load<ISC_LONG>(data); break;
            case SQL_INT64: value.integer = Load<ISC_INT64>(data); break;
            case SQL_BOOLEAN: value.integer = Load<FB_BOOLEAN>(data) ? 1 : 0; break;
            case SQL_FLOAT: value.real = Load<float>(data); break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT: value.real = Load<double>(data); break;
            case SQL_TYPE_DATE:
                value.dayNumber = Load<ISC_DATE>(data);
                value.date = DecodeDate(lib_, value.dayNumber);
                break;
            case SQL_TYPE_TIME: value.time = Load<ISC_TIME>(data); break;
            case SQL_TIMESTAMP: {
                const auto stamp = Load<ISC_TIMESTAMP>(data);
                value.dayNumber = stamp.timestamp_date;
                value.date = DecodeDate(lib_, stamp.timestamp_date);
                value.time = stamp.timestamp_time;
                break;
            }
            // CHAR arrives at its full declared length, so the padding is kept in the bytes.
            case SQL_TEXT: value.bytes.assign(data, static_cast<std::size_t>(column.length)); break;
            case SQL_VARYING: {
                // VARCHAR data begins with a two-byte length, the 2 added to the column's size in
                // Describe; only that many bytes after it belong to this row.
                const auto length = Load<ISC_USHORT>(data);
                value.bytes.assign(data + 2, length);
                break;
            }
            case SQL_BLOB: ReadBlob(db, tr, Load<ISC_QUAD>(data), value.bytes, fullName); break;
            default: break;  // arrays and the like: present, without a value of their own
        }
    }
    return true;
}

// Reads segment by segment until the end-of-blob code. A segment larger than the buffer comes in
// parts: 40000 bytes arrive as 16384, 16384 and 7232.
void PreparedStatement::ReadBlob(const Attachment& db, const TransactionHandle& tr, ISC_QUAD id,
                                 std::string& bytes, const std::string& fullName) {
    StatusVector status;
    isc_blob_handle blob = 0;
    if (lib_.open_blob2(status.get(), db.CallHandle(), tr.CallHandle(), &blob, &id, 0, nullptr))
        RaiseInterBaseError(lib_, status, fullName);
    std::array<char, 16384> segment{};
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS answer =
            lib_.get_segment(status.get(), &blob, &got, static_cast<unsigned short>(segment.size()), segment.data());
        // isc_segment says that the buffer was filled and more of the segment remains; the bytes
        // received are valid and must be appended.
        if (answer && !status.Holds(isc_segment)) {
            if (status.Holds(isc_segstr_eof)) break;
            // Closing uses its own status so that it does not overwrite the read error about to be
            // raised.
            StatusVector ignored;
            lib_.close_blob(ignored.get(), &blob);
            RaiseInterBaseError(lib_, status, fullName);
        }
        bytes.append(segment.data(), got);
    }
    lib_.close_blob(status.get(), &blob);
}

void PreparedStatement::CloseCursor() noexcept {
    if (!cursorOpen_) return;
    StatusVector ignored;
    // DSQL_close ends only the cursor and leaves the handle prepared, whereas DSQL_drop in Drop
    // releases the whole statement.
    lib_.dsql_free_statement(ignored.get(), &handle_, DSQL_close);
    cursorOpen_ = false;
}

StatusVector PreparedStatement::Drop() noexcept {
    // With no handle there is no server call, and the zeroed status returned does not count as
    // failed; this makes a second Drop, or the destructor after one, harmless.
    StatusVector status;
    if (handle_) lib_.dsql_free_statement(status.get(), &handle_, DSQL_drop);
    // Dropped or refused, the handle is never used again.
    handle_ = 0;
    cursorOpen_ = false;
    return status;
}

void PreparedStatement::Abandon() noexcept {
    // With the handle at zero, the destructor's Drop makes no call over the lost connection.
    handle_ = 0;
    cursorOpen_ = false;
}

}  // namespace fib
