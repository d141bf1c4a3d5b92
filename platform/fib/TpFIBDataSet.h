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
namespace fib {
struct ColumnDescription;
struct FieldValue;
}  // namespace fib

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
    // The window description sets these two; nothing here acts on them:
    // Open, and a field's reading of a missing value (IsNull), are the same
    // whatever they say.
    bool dcForceOpen = false;
    bool oNoForceIsNull = false;

    // The statement texts, each the text of the data set's own statement.
    // Replacing the select closes an open data set first.
    void SetSelectSQL(const std::string& text) {
        if (active_) Close();
        SelectQuery.SetSQLText(text);
    }
    const std::string& SelectSQL() const noexcept { return SelectQuery.SQLText(); }
    void SetInsertSQL(const std::string& text) { InsertQuery.SetSQLText(text); }
    void SetUpdateSQL(const std::string& text) { UpdateQuery.SetSQLText(text); }

    // Opens: prepares and executes the select, checks the persistent fields
    // against the columns (or makes fields from the columns) and fetches
    // the first row.
    void Open();
    // Releases the cursor, the rows and the fields made from the columns;
    // nothing on a closed data set. Raises nothing.
    void Close() noexcept;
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
    const fib::FieldValue* CurrentValue(int columnIndex) const;
    // The description of a result column while open, nullptr otherwise.
    const fib::ColumnDescription* Column(int columnIndex) const;

    // A persistent field joins or leaves the data set.
    void AddField(TField* field);
    void RemoveField(TField* field) noexcept;

    // The data set's own statements, named "SelectQuery", "InsertQuery"
    // and "UpdateQuery", owned by the data set.
    TpFIBQuery SelectQuery;
    TpFIBQuery InsertQuery;
    TpFIBQuery UpdateQuery;

private:
    void CheckActive() const;
    // The check at open: each persistent field finds its column, of a kind
    // it accepts, and a text field takes the column's length.
    void BindPersistentFields();
    void MakeFields();
    // Asks the metadata for the own character set of the text columns that
    // come from a table (the describe gives the connection's).
    void LookUpOwnCharsets(std::vector<fib::ColumnDescription>& columns);
    int FindColumn(const std::string& name, const std::vector<fib::ColumnDescription>& columns) const;
    bool FetchOne();

    TpFIBDatabase* database_ = nullptr;
    TpFIBTransaction* transaction_ = nullptr;
    bool active_ = false;
    std::vector<TField*> persistentFields_;
    std::vector<std::unique_ptr<TField>> madeFields_;
    std::vector<std::vector<fib::FieldValue>> rows_;
    std::vector<fib::ColumnDescription> columns_;  // while open; own character sets looked up
    int current_ = 0;
    bool eof_ = true;
    bool cursorDone_ = true;
};
