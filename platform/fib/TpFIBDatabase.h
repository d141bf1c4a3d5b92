#pragma once
// The connection to one database through the Firebird client library.
#include <functional>
#include <string>
#include <vector>

#include "platform/fib/Attachment.h"
#include "platform/rtl/Classes.h"

class TpFIBTransaction;
class TpFIBQuery;
class TpFIBDataSet;

class TpFIBDatabase : public TComponent {
public:
    explicit TpFIBDatabase(TComponent* owner = nullptr, std::string name = {});
    ~TpFIBDatabase() override;  // forced disconnect; never raises

    const std::string& DBName() const noexcept;
    // The same name: nothing. Another name while connected:
    // "Cannot perform operation -- DB is currently open."
    void SetDBName(const std::string& name);

    // Parameter lines ("lc_ctype=WIN1251", "user_name=sysdba", ...), made
    // into the parameter block at each connect.
    std::vector<std::string> DBParams;

    int SQLDialect() const noexcept;
    void SetSQLDialect(int dialect);  // "SQL Dialect invalid" below 1

    // "gds32.dll" stands for the system's Firebird client library.
    std::string LibraryName = "gds32.dll";

    const std::string& AliasName() const noexcept;
    // A non-empty name reads the alias settings (database name, user name,
    // character set, role, dialect) from the alias store.
    void SetAliasName(const std::string& name);
    bool SaveAliasParamsAfterConnect = true;

    // Called at each connect before anything of it is done (the library,
    // the parameter block, the attach); what it raises ends the connect.
    // The owner checks here what it could not check when it configured
    // the connection.
    std::function<void(TComponent* sender)> BeforeConnect;

    // Read by nothing here: no login prompt is ever shown, the user name
    // and the password come from DBParams.
    bool UseLoginPrompt = false;
    // The window description sets these three; nothing here acts on them,
    // which is what their values ask for: a connection stays until it is
    // closed (no idle timeout), a lost one is not waited for (the next run
    // connects anew), and no clock is synchronised.
    int Timeout = 0;
    int WaitForRestoreConnect = 0;
    bool SynchronizeTime = false;
    // Set by the window description, read by nothing here: each data set
    // and statement is bound to its transaction itself.
    TpFIBTransaction* DefaultTransaction = nullptr;

    bool Connected() const noexcept;
    void SetConnected(bool connected);  // Open() or Close()
    // Connects; nothing when connected. An empty name, or one longer than
    // the attach carries (32767 bytes), raises before the attach.
    void Open();
    void Close();  // disconnect; nothing when not connected

    // The attachment handle while connected (the client library's
    // isc_db_handle), 0 otherwise.
    unsigned int Handle() const noexcept { return attachment_.Value(); }
    // Its owner, for the transactions and statements on the connection.
    const fib::Attachment& HandleOwner() const noexcept { return attachment_; }

    // Bookkeeping of the components that use this connection.
    void AttachTransaction(TpFIBTransaction* transaction);
    void DetachTransaction(TpFIBTransaction* transaction) noexcept;
    void AttachQuery(TpFIBQuery* query);
    void DetachQuery(TpFIBQuery* query) noexcept;
    void AttachDataSet(TpFIBDataSet* dataSet);
    void DetachDataSet(TpFIBDataSet* dataSet) noexcept;

private:
    void ReadAliasSettings();
    void WriteAliasSettings();
    void Disconnect(bool forced);
    // The server no longer knows the attachment: the statements and the
    // transactions drop their handles without a call, and the dead
    // attachment is detached on the client's side only, its answer ignored.
    void DropLostConnection() noexcept;
    int DatabaseDialect();

    std::string dbName_;
    int sqlDialect_ = 3;
    std::string aliasName_;
    fib::Attachment attachment_;
    std::vector<TpFIBTransaction*> transactions_;
    std::vector<TpFIBQuery*> queries_;
    std::vector<TpFIBDataSet*> dataSets_;
};
