#pragma once
// A data set: a select whose rows it holds in memory with a current
// position, its fields, and its own insert and update statements.
#include <memory>
#include <string>
#include <vector>

#include "platform/fib/FIBFields.h"
#include "platform/fib/TpFIBQuery.h"
#include "platform/rtl/Classes.h"

class TpFIBDatabase;
class TpFIBTransaction;
struct FieldValue;

class TpFIBDataSet : public TComponent {
public:
    explicit TpFIBDataSet(TComponent* owner = nullptr, std::string name = {});
    ~TpFIBDataSet() override;

    TpFIBDatabase* Database() const noexcept { return database_; }
    void SetDatabase(TpFIBDatabase* database);
    TpFIBTransaction* Transaction() const noexcept { return transaction_; }
    void SetTransaction(TpFIBTransaction* transaction);

    // Options; the defaults are the component's own.
    bool poTrimCharFields = true;
    bool poSQLINT64ToBCD = false;
    bool poStartTransaction = true;
    bool dcForceOpen = false;
    bool oNoForceIsNull = false;

    // The statement texts, each the text of the data set's own statement.
    void SetSelectSQL(const std::string& text) { SelectQuery.SetSQLText(text); }
    const std::string& SelectSQL() const noexcept { return SelectQuery.SQLText(); }
    void SetInsertSQL(const std::string& text) { InsertQuery.SetSQLText(text); }
    void SetUpdateSQL(const std::string& text) { UpdateQuery.SetSQLText(text); }

    // Opens: prepares and executes the select, checks the persistent fields
    // against the columns (or makes fields from the columns) and fetches
    // the first row.
    void Open();
    // Releases the cursor and the rows; nothing on a closed data set.
    void Close();
    bool Active() const noexcept { return active_; }
    void FetchAll();
    void First();
    void Next();
    bool Eof() const noexcept;
    // The rows fetched so far.
    int RecordCount() const noexcept;

    // By name, without regard to case; "<name>: Field '<name>' not found".
    TField& FieldByName(const std::string& fieldName);
    TField* FindField(const std::string& fieldName) noexcept;
    int FieldCount() const noexcept;
    TField& Fields(int index);

    // The value of a column in the current row, nullptr when there is no
    // current row, for the fields.
    const FieldValue* CurrentValue(int columnIndex) const;

    // A persistent field joins or leaves the data set.
    void AddField(TField* field);
    void RemoveField(TField* field) noexcept;

    // The data set's own statements, named "SelectQuery", "InsertQuery"
    // and "UpdateQuery", owned by the data set.
    TpFIBQuery SelectQuery;
    TpFIBQuery InsertQuery;
    TpFIBQuery UpdateQuery;

private:
    TpFIBDatabase* database_ = nullptr;
    TpFIBTransaction* transaction_ = nullptr;
    bool active_ = false;
    std::vector<TField*> persistentFields_;
    std::vector<std::unique_ptr<TField>> madeFields_;
    std::vector<std::vector<FieldValue>> rows_;  // FieldValue is defined in the .cpp side
    int current_ = 0;
    bool eof_ = true;
};
