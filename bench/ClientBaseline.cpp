/*
 * Works through one table of client function pointers, which LoadClient fills once and the helper
 * types hold or take by reference. Session owns the attachment and transaction handles, and each
 * Statement borrows their addresses, so statements are made after the session and end before it.
 * Calls report into a Status vector, which Check turns into an exception. ReplayTransfer first
 * reads the whole month and holds its ids against the script, then writes and commits one
 * confirmation at a time, and last ends everything by hand. When an exception cuts it short, the
 * destructors release what is still held.
 */
#include "bench/ClientBaseline.h"

#include <dlfcn.h>
#include <ibase.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "transfer/Statements.h"
#include "transfer/Unit1.h"

namespace {

// The calls the replay makes, from the library the program loads.
struct Client {
    // decltype takes each pointer's type from the ibase.h prototype without calling the function
    // or needing it at link time, so the compiler still checks the arguments of calls made through
    // the table.
    decltype(&isc_attach_database) attach_database;
    decltype(&isc_detach_database) detach_database;
    decltype(&isc_database_info) database_info;
    decltype(&isc_start_multiple) start_multiple;
    decltype(&isc_commit_retaining) commit_retaining;
    decltype(&isc_rollback_transaction) rollback_transaction;
    decltype(&isc_dsql_alloc_statement2) dsql_alloc_statement2;
    decltype(&isc_dsql_prepare) dsql_prepare;
    decltype(&isc_dsql_sql_info) dsql_sql_info;
    decltype(&isc_dsql_describe) dsql_describe;
    decltype(&isc_dsql_execute) dsql_execute;
    decltype(&isc_dsql_fetch) dsql_fetch;
    decltype(&isc_dsql_free_statement) dsql_free_statement;
    decltype(&isc_vax_integer) vax_integer;
    decltype(&fb_interpret) interpret;
};

// Fn is deduced from the member passed as target, so the cast fits that member's signature. A
// missing symbol raises here, which keeps null pointers out of a finished table.
template <typename Fn>
void Resolve(void* library, const char* symbol, Fn& target) {
    void* address = dlsym(library, symbol);
    if (!address) throw std::runtime_error(std::string("libfbclient.so.2 lacks ") + symbol);
    target = reinterpret_cast<Fn>(address);
}

// Loaded at the first call, inside the timed part, as the run loads it at
// its connect.
const Client& LoadClient() {
    // The static is initialised once. If the lambda throws, it stays uninitialised and the next
    // call tries again. The library handle is not closed, so the pointers hold until the process
    // ends.
    static const Client client = [] {
        void* library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) throw std::runtime_error(std::string("cannot load libfbclient.so.2: ") + dlerror());
        Client c{};
        Resolve(library, "isc_attach_database", c.attach_database);
        Resolve(library, "isc_detach_database", c.detach_database);
        Resolve(library, "isc_database_info", c.database_info);
        Resolve(library, "isc_start_multiple", c.start_multiple);
        Resolve(library, "isc_commit_retaining", c.commit_retaining);
        Resolve(library, "isc_rollback_transaction", c.rollback_transaction);
        Resolve(library, "isc_dsql_alloc_statement2", c.dsql_alloc_statement2);
        Resolve(library, "isc_dsql_prepare", c.dsql_prepare);
        Resolve(library, "isc_dsql_sql_info", c.dsql_sql_info);
        Resolve(library, "isc_dsql_describe", c.dsql_describe);
        Resolve(library, "isc_dsql_execute", c.dsql_execute);
        Resolve(library, "isc_dsql_fetch", c.dsql_fetch);
        Resolve(library, "isc_dsql_free_statement", c.dsql_free_statement);
        Resolve(library, "isc_vax_integer", c.vax_integer);
        Resolve(library, "fb_interpret", c.interpret);
        return c;
    }();
    return client;
}

class Status {
public:
    // The vector is handed to a client call inside Check's own argument list. Arguments are
    // evaluated before Check's body runs, so the vector is already filled when the messages are
    // read.
    ISC_STATUS* get() noexcept { return vector_; }

    // Raises the call's name with the server's messages when it failed.
    void Check(const Client& fb, ISC_STATUS failed, const char* call) {
        if (!failed) return;
        std::string message = call;
        std::array<char, 1024> line{};
        // fb_interpret writes one message per call, moves this pointer on to the next, and returns
        // 0 when none is left. It needs a pointer of its own because the vector itself cannot be
        // advanced.
        const ISC_STATUS* at = vector_;
        while (fb.interpret(line.data(), static_cast<unsigned>(line.size()), &at) > 0)
            message += std::string(": ") + line.data();
        throw std::runtime_error(message);
    }

private:
    ISC_STATUS_ARRAY vector_{};
};

// Copies the bytes instead of casting the pointer, so reading a number out of a char buffer breaks
// neither alignment nor aliasing rules.
template <typename T>
T Load(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The value of the first item of an info answer, nullopt when the answer
// does not hold `item` there in full.
std::optional<ISC_LONG> InfoValue(const Client& fb, const char* answer, std::size_t size, char item) {
    // An answer is the item byte, a two-byte length with the low byte first, then the value. With
    // length bytes 4 and 0 the value takes bytes 3 to 6, so the answer must hold at least 7 bytes.
    if (size < 3 || answer[0] != item) return std::nullopt;
    const auto length = static_cast<short>(fb.vax_integer(answer + 1, 2));
    // The sign is tested before the cast, because a negative length would turn into a huge
    // unsigned number.
    if (length < 0 || 3 + static_cast<std::size_t>(length) > size) return std::nullopt;
    return fb.vax_integer(answer + 3, length);
}

// Appends one parameter as code, length, value: "WIN1251" becomes the code, a byte of 7 and the
// seven characters. The length has a single byte, so a value may have at most 255.
void AddParam(std::string& block, char code, const std::string& value) {
    block += code;
    block += static_cast<char>(value.size());
    block += value;
}

// A prepared statement with its result buffers, handled as the components
// handle theirs: prepared without a descriptor, its type asked, a select
// described into 16 columns and again when it has more.
class Statement {
public:
    // Keeps the addresses of the session's handles, not their values, so the calls see the handles
    // as they are at that moment. The session must outlive the statement.
    Statement(const Client& fb, isc_db_handle* db, isc_tr_handle* tr) : fb_(fb), db_(db), tr_(tr) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Drops only a handle still held and swallows the error, since a destructor must not throw.
    // Drop is the way to release a statement and hear of a failure.
    ~Statement() {
        Status ignored;
        if (handle_) fb_.dsql_free_statement(ignored.get(), &handle_, DSQL_drop);
    }

    // Needs an empty handle, so a statement that is used again goes through Drop first. Only a
    // select gets a descriptor and row buffers.
    void Prepare(const std::string& text, unsigned short dialect) {
        Status status;
        status.Check(fb_, fb_.dsql_alloc_statement2(status.get(), db_, &handle_), "isc_dsql_alloc_statement2");
        status.Check(fb_,
                     fb_.dsql_prepare(status.get(), tr_, &handle_, static_cast<unsigned short>(text.size()),
                                      text.data(), dialect, nullptr),
                     "isc_dsql_prepare");
        const char item = isc_info_sql_stmt_type;
        std::array<char, 16> answer{};
        status.Check(fb_,
                     fb_.dsql_sql_info(status.get(), &handle_, 1, &item, static_cast<short>(answer.size()),
                                       answer.data()),
                     "isc_dsql_sql_info");
        // An empty optional equals no number, so an answer that cannot be read counts as "not a
        // select".
        select_ = InfoValue(fb_, answer.data(), answer.size(), item) == isc_info_sql_stmt_select;
        if (select_) Describe();
    }

    void Execute(unsigned short dialect) {
        Status status;
        status.Check(fb_, fb_.dsql_execute(status.get(), tr_, &handle_, dialect, nullptr), "isc_dsql_execute");
        // Only a select leaves a cursor behind. The line is reached only when the execute
        // succeeded, so a failed one does not mark a cursor as open.
        cursorOpen_ = select_;
    }

    // The next row into the buffers; false at the end, which closes the cursor.
    bool Fetch() {
        Status status;
        const ISC_STATUS answer = fb_.dsql_fetch(status.get(), &handle_, SQLDA_VERSION1, Output());
        // 100 is the client library's code for "no more rows". It must be caught before Check,
        // which takes every nonzero answer for a failure.
        if (answer == 100) {
            CloseCursor();
            return false;
        }
        status.Check(fb_, answer, "isc_dsql_fetch");
        return true;
    }

    // The server's answer is not looked at, as the components do not.
    void CloseCursor() noexcept {
        if (!cursorOpen_) return;
        Status ignored;
        // DSQL_close ends the cursor but keeps the statement prepared, whereas DSQL_drop frees the
        // handle as well.
        fb_.dsql_free_statement(ignored.get(), &handle_, DSQL_close);
        cursorOpen_ = false;
    }

    void Drop() {
        if (!handle_) return;
        Status status;
        const ISC_STATUS failed = fb_.dsql_free_statement(status.get(), &handle_, DSQL_drop);
        // Cleared before the check can throw, so the destructor does not drop the same handle a
        // second time.
        handle_ = 0;
        cursorOpen_ = false;
        status.Check(fb_, failed, "isc_dsql_free_statement");
    }

    // Without a select there may be no descriptor at all, so select_ is asked before Output() is
    // followed.
    int ColumnCount() const noexcept { return select_ ? Output()->sqld : 0; }
    const XSQLVAR& Column(int index) const { return Output()->sqlvar[index]; }

    // A whole-number column of the fetched row; nullopt for a null.
    std::optional<std::int64_t> Integer(int index) const {
        const XSQLVAR& var = Column(index);
        // The indicator is -1 for a null, in which case the data bytes mean nothing. Describe
        // gives every column an indicator, so the pointer is set once a select is prepared.
        if (*var.sqlind == -1) return std::nullopt;
        // The lowest bit of sqltype only says that the column may be null. Masking it off turns
        // 497 into 496, which is SQL_LONG.
        switch (var.sqltype & ~1) {
            case SQL_SHORT: return Load<ISC_SHORT>(var.sqldata);
            case SQL_LONG: return Load<ISC_LONG>(var.sqldata);
            case SQL_INT64: return Load<ISC_INT64>(var.sqldata);
            default: throw std::runtime_error("column " + std::to_string(index) + " is no whole number");
        }
    }

private:
    XSQLDA* Output() const noexcept { return reinterpret_cast<XSQLDA*>(sqlda_.get()); }

    // A descriptor ends in an array of columns, so its size depends on their number and it lives
    // in raw bytes. A new allocation frees the old descriptor and ends every reference that Column
    // gave out.
    void Allocate(short columns) {
        sqlda_ = std::make_unique<char[]>(XSQLDA_LENGTH(columns));
        Output()->version = SQLDA_VERSION1;
        Output()->sqln = columns;
    }

    void Describe() {
        Status status;
        Allocate(16);
        status.Check(fb_, fb_.dsql_describe(status.get(), &handle_, SQLDA_VERSION1, Output()), "isc_dsql_describe");
        // sqld is the number of columns the select has, sqln the number there is room for. With 20
        // columns the first describe reports 20 against 16, and the second one fills a descriptor
        // of 20.
        if (Output()->sqld > Output()->sqln) {
            Allocate(Output()->sqld);
            status.Check(fb_, fb_.dsql_describe(status.get(), &handle_, SQLDA_VERSION1, Output()),
                         "isc_dsql_describe");
        }
        XSQLDA* out = Output();
        std::vector<std::size_t> offsets;
        std::size_t size = 0;
        for (int i = 0; i < out->sqld; ++i) {
            const XSQLVAR& var = out->sqlvar[i];
            // Rounds each offset up to a multiple of 8, enough for a 64-bit number. A 4-byte
            // integer followed by a varchar(10) of single-byte characters gets offsets 0 and 8;
            // the varchar takes 12 bytes, so a third column starts at 24.
            size = (size + 7) & ~std::size_t{7};
            offsets.push_back(size);
            // sqllen leaves out the two-byte length that precedes the characters of a varying
            // text.
            size += static_cast<std::size_t>(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        }
        // Both buffers get their final size before any address is taken. Growing them later would
        // leave the descriptor pointing at freed memory, hence the second loop.
        data_.assign(std::max<std::size_t>(size, 1), 0);
        indicators_.assign(static_cast<std::size_t>(out->sqld), 0);
        for (int i = 0; i < out->sqld; ++i) {
            XSQLVAR& var = out->sqlvar[i];
            // Marks every column as nullable, so that the indicator is in use whatever the
            // column's declaration says.
            var.sqltype = static_cast<ISC_SHORT>(var.sqltype | 1);
            var.sqldata = data_.data() + offsets[static_cast<std::size_t>(i)];
            var.sqlind = &indicators_[static_cast<std::size_t>(i)];
        }
    }

    const Client& fb_;
    isc_db_handle* db_;
    isc_tr_handle* tr_;
    isc_stmt_handle handle_ = 0;
    bool select_ = false;
    bool cursorOpen_ = false;
    std::unique_ptr<char[]> sqlda_;
    std::vector<char> data_;
    std::vector<ISC_SHORT> indicators_;
};

// The attachment and its one transaction. A replay that fails on the way
// rolls back and detaches without a word; a replay that gets through ends
// them itself, in the run's order.
class Session {
public:
    // If the attach fails, the constructor throws and the destructor does not run; there is no
    // attachment to release then.
    Session(const Client& fb, const std::string& database, const std::string& dpb) : fb_(fb) {
        Status status;
        status.Check(fb_,
                     fb_.attach_database(status.get(), static_cast<short>(database.size()), database.data(), &db,
                                         static_cast<short>(dpb.size()), dpb.data()),
                     "isc_attach_database");
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        Status ignored;
        // The transaction ends before the attachment it belongs to. A handle of zero means already
        // ended or never begun, and is passed over.
        if (tr) fb_.rollback_transaction(ignored.get(), &tr);
        if (db) fb_.detach_database(ignored.get(), &db);
    }

    // The database's dialect, 1 when it does not say.
    unsigned short DatabaseDialect() { return static_cast<unsigned short>(Info(isc_info_db_sql_dialect, 32).value_or(1)); }

    // The question the components ask of a connection before they let go of it.
    void CheckConnected() { Info(isc_info_ods_version, 16); }

    void Detach() {
        Status status;
        fb_.detach_database(status.get(), &db);
        // Cleared whatever the server answered, so the destructor does not detach again.
        db = 0;
    }

    isc_db_handle db = 0;
    isc_tr_handle tr = 0;

private:
    std::optional<ISC_LONG> Info(char item, std::size_t size) {
        std::vector<char> answer(size, 0);
        Status status;
        status.Check(fb_,
                     fb_.database_info(status.get(), &db, 1, &item, static_cast<short>(answer.size()), answer.data()),
                     "isc_database_info");
        return InfoValue(fb_, answer.data(), answer.size(), item);
    }

    const Client& fb_;
};

// One entry of isc_start_multiple's list.
struct TransactionEntry {
    // The client library reads this entry as raw memory, so the order and types of the members are
    // fixed.
    isc_db_handle* database;
    int length;
    const char* block;
};

// The components' question for the own character set of the select's text
// columns that come from a table; empty when it has none.
std::string OwnCharsetLookup(const Statement& select) {
    // Builds an SQL literal from a descriptor name, which comes with a length instead of a closing
    // NUL. Apostrophes are doubled: O'X becomes 'O''X'.
    const auto quoted = [](const char* text, short length) {
        std::string result = "'";
        for (const char c : std::string(text, static_cast<std::size_t>(std::max<short>(length, 0)))) {
            result += c;
            if (c == '\'') result += c;
        }
        return result + "'";
    };
    std::string where;
    for (int i = 0; i < select.ColumnCount(); ++i) {
        const XSQLVAR& var = select.Column(i);
        const int type = var.sqltype & ~1;
        // A computed column names no table, so there is no field to look up for it.
        if ((type != SQL_TEXT && type != SQL_VARYING) || var.relname_length <= 0) continue;
        if (!where.empty()) where += " or ";
        where += "(rf.rdb$relation_name = " + quoted(var.relname, var.relname_length) +
                 " and rf.rdb$field_name = " + quoted(var.sqlname, var.sqlname_length) + ")";
    }
    if (where.empty()) return {};
    return "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$character_set_id"
           " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where " +
           where;
}

}  // namespace

int ReplayTransfer(const std::string& database, const std::string& password, const TransferScript& script,
                   TDate today) {
    const Client& fb = LoadClient();

    // The connection's parameter lines, in their order: lc_ctype, user_name, password.
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    AddParam(dpb, isc_dpb_lc_ctype, "WIN1251");
    AddParam(dpb, isc_dpb_user_name, "sysdba");
    AddParam(dpb, isc_dpb_password, password);
    Session session(fb, database, dpb);
    // Caps the dialect at 3 and otherwise follows the database: one that reports 1, or reports
    // nothing, is spoken to in dialect 1.
    const unsigned short dialect = std::min<unsigned short>(3, session.DatabaseDialect());

    // Read committed, no wait: write, nowait, rec_version, read_committed.
    const std::string tpb = {static_cast<char>(isc_tpb_version3), static_cast<char>(isc_tpb_write),
                             static_cast<char>(isc_tpb_nowait), static_cast<char>(isc_tpb_rec_version),
                             static_cast<char>(isc_tpb_read_committed)};
    // The entry only points at tpb and the session's handle, so both must stay alive until the
    // start call returns.
    TransactionEntry entry{&session.db, static_cast<int>(tpb.size()), tpb.data()};
    Status status;
    status.Check(fb, fb.start_multiple(status.get(), &session.tr, 1, &entry), "isc_start_multiple");

    // The statements of the run's components, by the component that holds each.
    Statement monthSelect(fb, &session.db, &session.tr);     // SelectDataSet
    Statement billCondSelect(fb, &session.db, &session.tr);  // updatedset's select
    Statement billCondInsert(fb, &session.db, &session.tr);  // updatedset's insert
    Statement billCondUpdate(fb, &session.db, &session.tr);  // updatedset's update
    Statement operation(fb, &session.db, &session.tr);       // OperQuery

    // The data set's open: the select, the look-up of its columns' own
    // character sets, the first row; then the rest of the rows.
    monthSelect.Prepare(script.monthSelect, dialect);
    monthSelect.Execute(dialect);
    if (const std::string lookup = OwnCharsetLookup(monthSelect); !lookup.empty()) {
        Statement charsets(fb, &session.db, &session.tr);
        charsets.Prepare(lookup, dialect);
        charsets.Execute(dialect);
        // The rows are thrown away; fetching them to the end is the work being timed.
        while (charsets.Fetch()) {
        }
        charsets.Drop();
    }
    std::size_t rows = 0;
    while (monthSelect.Fetch()) {
        // The count is tested first, so a row beyond the script's end raises instead of indexing
        // past it. A null id equals no script id and raises as well.
        if (rows >= script.confirmations.size() || monthSelect.Integer(0) != script.confirmations[rows].id)
            throw std::runtime_error("the server gives the confirmations in another order than the run saw");
        ++rows;
    }
    // Surplus rows already raised in the loop, so a difference here can only mean too few.
    if (rows != script.confirmations.size()) throw std::runtime_error("the server gives fewer confirmations");

    for (std::size_t i = 0; i < rows; ++i) {
        const ConfirmationStatements& row = script.confirmations[i];
        // Does nothing on the first pass, when no handle is held yet. Later it releases the
        // previous confirmation's condition update.
        operation.Drop();
        operation.Prepare(row.saleInsert, dialect);
        operation.Execute(dialect);
        operation.Drop();
        operation.Prepare(row.conditionUpdate, dialect);
        operation.Execute(dialect);

        // When the previous pass found a row, only that one was fetched and its cursor is still
        // open. When it found none, Fetch has closed the cursor and this sends nothing.
        billCondSelect.CloseCursor();
        billCondSelect.Drop();
        billCondSelect.Prepare(BillCondLookup(row.idBill, today), dialect);
        billCondSelect.Execute(dialect);
        if (!billCondSelect.Fetch()) {
            billCondInsert.Drop();
            billCondInsert.Prepare(BillCondInsert(row.idBill, today, SaleMonthStatus, row.id), dialect);
            billCondInsert.Execute(dialect);
        } else {
            // The key goes on as text with a null flag: 42 becomes "42" and false, a null becomes
            // an empty text and true.
            const std::optional<std::int64_t> key = billCondSelect.Integer(0);
            billCondUpdate.Drop();
            billCondUpdate.Prepare(BillCondUpdate(row.idBill, today, SaleMonthStatus, row.id,
                                                  {key ? std::to_string(*key) : std::string(), !key}),
                                   dialect);
            billCondUpdate.Execute(dialect);
        }
        // The retaining commit makes this confirmation's writes permanent but keeps the
        // transaction handle valid, so the next pass goes on without a new start. A later failure
        // loses only the confirmation in progress.
        status.Check(fb, fb.commit_retaining(status.get(), &session.tr), "isc_commit_retaining");
    }

    // The end of the run: the open cursor closed, the empty rest rolled
    // back; at the disconnect the connection's question, the statements
    // dropped in the components' order, the detach.
    billCondSelect.CloseCursor();
    status.Check(fb, fb.rollback_transaction(status.get(), &session.tr), "isc_rollback_transaction");
    // Tells the session's destructor that nothing is left to roll back. If the rollback raises,
    // this line is skipped and the destructor tries once more.
    session.tr = 0;
    session.CheckConnected();
    // The drops need a live attachment, so they come before the detach. Afterwards the statements'
    // destructors find empty handles and send nothing.
    for (Statement* statement : {&monthSelect, &billCondSelect, &billCondInsert, &billCondUpdate, &operation})
        statement->Drop();
    session.Detach();
    return static_cast<int>(rows);
}

void SetForcedWrites(const std::string& database, const std::string& password, bool on) {
    const Client& fb = LoadClient();
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    AddParam(dpb, isc_dpb_user_name, "sysdba");
    AddParam(dpb, isc_dpb_password, password);
    // The value is one byte, 1 or 0. The count-and-character constructor keeps the zero byte,
    // which a plain "\0" literal would lose as an empty string. The attach itself carries the
    // setting, so no transaction or statement follows.
    AddParam(dpb, isc_dpb_force_write, std::string(1, on ? '\1' : '\0'));
    Session session(fb, database, dpb);
    session.Detach();
}
