/*
 * Holds one attachment to a database and lists, without owning them, the transactions, statements
 * and data sets that use it. Open lets BeforeConnect adjust the settings, attaches, lowers the
 * dialect to the database's and may store the alias settings. Disconnect first asks the server
 * whether the connection still lives: if so, it ends transactions, cursors and statements in order
 * before detaching, otherwise the handles are forgotten without server calls. The destructor takes
 * the same path and then unbinds the listed components.
 */
#include "platform/fib/TpFIBDatabase.h"

#include <array>
#include <limits>

#include "platform/fib/AliasSettings.h"
#include "platform/fib/AliasStore.h"
#include "platform/fib/ClientLibrary.h"
#include "platform/fib/ComponentList.h"
#include "platform/fib/FIBErrors.h"
#include "platform/fib/InfoAnswer.h"
#include "platform/fib/ParamBlocks.h"
#include "platform/fib/StatusVector.h"
#include "platform/fib/TpFIBDataSet.h"
#include "platform/fib/TpFIBQuery.h"
#include "platform/fib/TpFIBTransaction.h"

using namespace fib;

TpFIBDatabase::TpFIBDatabase(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TpFIBDatabase::~TpFIBDatabase() {
    try {
        Disconnect(true);
    } catch (...) {
    }
    // Whoever still points here learns that the connection is gone.
    for (TpFIBDataSet* dataSet : std::vector<TpFIBDataSet*>(dataSets_)) dataSet->SetDatabase(nullptr);
    // The loops run over copies because each SetDatabase(nullptr) takes its component out of the
    // list. The data sets went first and unbound their own three statements with them, so only the
    // other statements are left here.
    for (TpFIBQuery* query : std::vector<TpFIBQuery*>(queries_)) query->SetDatabase(nullptr);
    for (TpFIBTransaction* transaction : std::vector<TpFIBTransaction*>(transactions_))
        transaction->SetDefaultDatabase(nullptr);
}

const std::string& TpFIBDatabase::DBName() const noexcept { return dbName_; }

void TpFIBDatabase::SetDBName(const std::string& name) {
    if (name == dbName_) return;
    if (Connected()) throw EFIBClientError("Cannot perform operation -- DB is currently open.");
    dbName_ = name;
}

int TpFIBDatabase::SQLDialect() const noexcept { return sqlDialect_; }

void TpFIBDatabase::SetSQLDialect(int dialect) {
    if (dialect < 1) throw EFIBClientError("SQL Dialect invalid");
    sqlDialect_ = dialect;
}

const std::string& TpFIBDatabase::AliasName() const noexcept { return aliasName_; }

void TpFIBDatabase::SetAliasName(const std::string& name) {
    // The name is kept even when nothing is read. An empty name reads nothing and leaves the other
    // settings as they are.
    aliasName_ = name;
    if (!aliasName_.empty()) ReadAliasSettings();
}

// Without a store, or without values under the alias's key, the current settings stay unchanged
// and no error is raised.
void TpFIBDatabase::ReadAliasSettings() {
    TAliasStore* store = AliasStore();
    if (!store) return;
    const auto values = store->ReadKey(AliasKeyPath(aliasName_));
    if (values) ApplyAliasSettings(*this, *values);
}

void TpFIBDatabase::WriteAliasSettings() {
    if (TAliasStore* store = AliasStore()) store->WriteKey(AliasKeyPath(aliasName_), AliasSettingsOf(*this));
}

bool TpFIBDatabase::Connected() const noexcept { return attachment_.Attached(); }

void TpFIBDatabase::SetConnected(bool connected) {
    if (connected)
        Open();
    else
        Close();
}

void TpFIBDatabase::Open() {
    if (Connected()) return;
    // Called before the settings are read, so the handler can still fill in the database name,
    // DBParams or LibraryName for this connect.
    if (BeforeConnect) BeforeConnect(this);
    if (dbName_.empty()) throw EFIBClientError("Database name is missing.");
    // The attach takes the name's length as a short: a longer name would
    // reach it cut or wrapped around.
    if (dbName_.size() > static_cast<std::size_t>(std::numeric_limits<short>::max()))
        throw EFIBClientError(FullName() + ": The database name is longer than 32767 bytes");
    const ClientLibrary& lib = LoadClientLibrary(LibraryName);
    const std::string block = DatabaseParamBlock(DBParams);
    attachment_.Attach(lib, dbName_, block, FullName());

    try {
        // Only ever lowers the dialect: 3 on a database of dialect 1 becomes 1, while 1 on a
        // database of dialect 3 stays 1. The lowered value remains after the disconnect and is the
        // starting point of the next connect.
        if (DatabaseDialect() < sqlDialect_) sqlDialect_ = DatabaseDialect();
    } catch (...) {
        // Not knowing the dialect, the connection cannot be used: it stays
        // disconnected.
        attachment_.Detach();
        throw;
    }

    // Comes last, so that only settings which led to a usable connection are stored, taken after
    // the dialect was adjusted.
    if (SaveAliasParamsAfterConnect && !aliasName_.empty()) WriteAliasSettings();
}

int TpFIBDatabase::DatabaseDialect() {
    std::array<char, 32> answer{};
    StatusVector status;
    if (!attachment_.Info(isc_info_db_sql_dialect, answer, status))
        RaiseInterBaseError(*attachment_.Library(), status, FullName());
    // A database that does not say is of dialect 1.
    const auto dialect = InfoItemValue(std::string_view(answer.data(), answer.size()), isc_info_db_sql_dialect);
    return dialect ? static_cast<int>(*dialect) : 1;
}

void TpFIBDatabase::Close() { Disconnect(false); }

void TpFIBDatabase::Disconnect(bool forced) {
    if (!Connected()) return;

    // The server's answer to a question tells whether it still knows the
    // connection.
    std::array<char, 16> answer{};
    StatusVector status;
    // The version itself is not used. Any failure of the question counts as a lost connection, and
    // the orderly end below is skipped.
    if (!attachment_.Info(isc_info_ods_version, answer, status)) {
        DropLostConnection();
        return;
    }

    // Transactions end first, because Firebird refuses to detach while one is active. Cursors and
    // statements follow while the attachment their handles belong to still exists.
    for (TpFIBTransaction* transaction : std::vector<TpFIBTransaction*>(transactions_))
        if (transaction->Active()) transaction->ForceEnd();
    for (TpFIBDataSet* dataSet : std::vector<TpFIBDataSet*>(dataSets_)) dataSet->Close();
    // A refused release keeps the connection open, but not at the forced
    // end, which goes on: the statement has forgotten its handle either way.
    for (TpFIBQuery* query : std::vector<TpFIBQuery*>(queries_)) {
        try {
            query->FreeHandle();
        } catch (...) {
            if (!forced) throw;
        }
    }

    attachment_.Detach();
}

// The order matters: once the statements have forgotten their handles, the Close of a data set
// finds no statement in its select and so sends nothing over the dead connection.
void TpFIBDatabase::DropLostConnection() noexcept {
    for (TpFIBQuery* query : queries_) query->ForgetHandle();
    for (TpFIBTransaction* transaction : transactions_) transaction->ForgetHandle();
    for (TpFIBDataSet* dataSet : dataSets_) dataSet->Close();
    // The dead attachment's detach reaches no server (Attachment::Detach).
    attachment_.Detach();
}

void TpFIBDatabase::AttachTransaction(TpFIBTransaction* transaction) { AddOnce(transactions_, transaction); }
void TpFIBDatabase::DetachTransaction(TpFIBTransaction* transaction) noexcept { Remove(transactions_, transaction); }
// A statement joins from its SetDatabase and leaves there or in its destructor, so the list holds
// no pointer to a destroyed one.
void TpFIBDatabase::AttachQuery(TpFIBQuery* query) { AddOnce(queries_, query); }
void TpFIBDatabase::DetachQuery(TpFIBQuery* query) noexcept { Remove(queries_, query); }
void TpFIBDatabase::AttachDataSet(TpFIBDataSet* dataSet) { AddOnce(dataSets_, dataSet); }
void TpFIBDatabase::DetachDataSet(TpFIBDataSet* dataSet) noexcept { Remove(dataSets_, dataSet); }
