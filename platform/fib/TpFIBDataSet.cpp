/*
 * Runs a select and keeps every row it fetches in memory, so that moving back needs no server
 * call. Open executes the select, copies its column descriptions, ties the fields to columns by
 * index and fetches one row; Next fetches further rows as they are needed. A field gets its data
 * by passing its ColumnIndex to CurrentValue, which looks in the row at current_. Persistent
 * fields, when there are some, replace the fields made from the columns entirely. Close drops all
 * of this but leaves the select prepared for the next Open.
 */
#include "platform/fib/TpFIBDataSet.h"

#include <ibase.h>

#include "platform/fib/ColumnDescription.h"
#include "platform/fib/ComponentList.h"
#include "platform/fib/FIBErrors.h"
#include "platform/fib/FieldValue.h"
#include "platform/fib/PreparedStatement.h"
#include "platform/fib/TpFIBDatabase.h"
#include "platform/fib/TpFIBTransaction.h"
#include "platform/rtl/AsciiText.h"
#include "platform/rtl/QuotedStr.h"

using namespace fib;

namespace {

// Integer and small integer fields take either kind of whole-number column;
// every other field a column of its own kind.
bool Accepts(FieldKind fieldKind, FieldKind columnKind) {
    // An Integer field may thus sit on a SmallInt column and the other way round, but neither
    // takes a Largeint column.
    const auto whole = [](FieldKind kind) { return kind == FieldKind::Integer || kind == FieldKind::SmallInt; };
    return fieldKind == columnKind || (whole(fieldKind) && whole(columnKind));
}

template <typename Field>
std::unique_ptr<TField> Made(TpFIBDataSet& dataSet, const ColumnDescription& column) {
    return std::make_unique<Field>(dataSet, column.name, TField::MadeFromColumn{});
}

// The kind comes from ColumnKind with the same option that BindPersistentFields uses, so both ways
// of getting fields judge a column alike. A change of poSQLINT64ToBCD takes effect at the next
// Open.
std::unique_ptr<TField> MakeField(TpFIBDataSet& dataSet, const ColumnDescription& column) {
    switch (ColumnKind(column, dataSet.poSQLINT64ToBCD)) {
        case FieldKind::SmallInt: return Made<TFIBSmallIntField>(dataSet, column);
        case FieldKind::Integer: return Made<TFIBIntegerField>(dataSet, column);
        case FieldKind::Float: return Made<TFIBFloatField>(dataSet, column);
        case FieldKind::BCD: return Made<TFIBBCDField>(dataSet, column);
        case FieldKind::Largeint: return Made<TFIBLargeIntField>(dataSet, column);
        case FieldKind::Date: return Made<TFIBDateField>(dataSet, column);
        case FieldKind::DateTime: return Made<TFIBDateTimeField>(dataSet, column);
        case FieldKind::Time: return Made<TFIBTimeField>(dataSet, column);
        case FieldKind::Memo: return Made<TFIBMemoField>(dataSet, column);
        case FieldKind::Boolean: return Made<TFIBBooleanField>(dataSet, column);
        case FieldKind::String:
        case FieldKind::WideString: {
            auto field = Made<TFIBStringField>(dataSet, column);
            field->Size = column.CharLength();
            return field;
        }
        case FieldKind::Blob:
        case FieldKind::Array:
        case FieldKind::Unknown: return Made<TFIBBlobField>(dataSet, column);
    }
    // A kind without a case above becomes a blob field too, so each column gets a field and the
    // indexes of fields and columns stay equal.
    return Made<TFIBBlobField>(dataSet, column);
}

}  // namespace

TpFIBDataSet::TpFIBDataSet(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)),
      SelectQuery(this, "SelectQuery"),
      InsertQuery(this, "InsertQuery"),
      UpdateQuery(this, "UpdateQuery") {}

TpFIBDataSet::~TpFIBDataSet() {
    // Close comes first because the setters return early when nothing is bound. They can raise,
    // which a destructor must not let out, hence the try.
    Close();
    try {
        SetTransaction(nullptr);
        SetDatabase(nullptr);
    } catch (...) {
    }
}

// The open cursor belongs to the old connection, so it is closed before the change. Passing the
// database on to the three statements also drops what they had prepared there.
void TpFIBDataSet::SetDatabase(TpFIBDatabase* database) {
    if (database == database_) return;
    Close();
    Rebind(database_, database, this, &TpFIBDatabase::DetachDataSet, &TpFIBDatabase::AttachDataSet);
    for (TpFIBQuery* query : {&SelectQuery, &InsertQuery, &UpdateQuery}) query->SetDatabase(database);
}

void TpFIBDataSet::SetTransaction(TpFIBTransaction* transaction) {
    if (transaction == transaction_) return;
    Close();
    Rebind(transaction_, transaction, this, &TpFIBTransaction::DetachDataSet, &TpFIBTransaction::AttachDataSet);
    // Unlike a change of database, this leaves the statements prepared: TpFIBQuery::SetTransaction
    // closes only the cursor.
    for (TpFIBQuery* query : {&SelectQuery, &InsertQuery, &UpdateQuery}) query->SetTransaction(transaction);
}

void TpFIBDataSet::Open() {
    if (active_) return;
    // Must come before Prepare, which refuses to work without an active transaction. With
    // poStartTransaction off, the caller has to start it.
    if (poStartTransaction && transaction_ && !transaction_->Active()) transaction_->StartTransaction();
    if (!SelectQuery.Prepared()) SelectQuery.Prepare();
    // Checked before the execution, so that an insert or update text put here by mistake is
    // refused without changing data.
    if (!SelectQuery.Statement()->IsSelect())
        throw EDatabaseError(Name() + ": The select text of the data set is no select statement");
    SelectQuery.ExecQuery();

    // Set before the rest of the work because Close does nothing on an inactive data set: the
    // catch below relies on it to release the cursor and a half-made set of fields.
    active_ = true;
    try {
        columns_.clear();
        for (int i = 0; i < SelectQuery.ColumnCount(); ++i) columns_.push_back(SelectQuery.Column(i));
        if (persistentFields_.empty()) {
            MakeFields();
        } else {
            // Goes before the binding, which takes its text lengths from these same column
            // records. Fields made from the columns do without this extra query.
            LookUpOwnCharsets(columns_);
            BindPersistentFields();
        }
        rows_.clear();
        current_ = 0;
        // Must be cleared before FetchOne, which otherwise reports the end without asking the
        // server.
        cursorDone_ = false;
        FetchOne();
        eof_ = rows_.empty();
    } catch (...) {
        Close();
        throw;
    }
}

// Builds one condition for each text column that comes from a table, joined by "or", and asks for
// all of them in a single query. Computed columns have no relation and keep what the describe
// gave.
void TpFIBDataSet::LookUpOwnCharsets(std::vector<ColumnDescription>& columns) {
    std::string where;
    for (const ColumnDescription& column : columns) {
        if (!column.IsText() || column.relation.empty()) continue;
        if (!where.empty()) where += " or ";
        where += "(rf.rdb$relation_name = " + QuotedStr(column.relation) +
                 " and rf.rdb$field_name = " + QuotedStr(column.field) + ")";
    }
    // Without a single condition the query would end in a bare "where", so nothing is sent.
    if (where.empty()) return;

    // Read as part of the select's open, so under the select's name.
    TpFIBQuery lookup(this, SelectQuery.Name());
    lookup.SetDatabase(database_);
    lookup.SetTransaction(transaction_);
    lookup.SetSQLText(
        "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$character_set_id"
        " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where " +
        where);
    lookup.ExecQuery();
    std::vector<FieldValue> row;
    while (lookup.FetchNext(row)) {
        if (row[2].isNull) continue;
        // The loop does not stop at the first match, since a select may name the same table column
        // twice and each occurrence needs the character set.
        for (ColumnDescription& column : columns)
            if (column.IsText() && column.relation == row[0].bytes && column.field == row[1].bytes)
                column.ownCharset = static_cast<int>(row[2].integer);
    }
}

// Compares without regard to ASCII case and returns the first match, so of two columns with the
// same name the later one is not reachable by name. Returns -1 when there is none.
int TpFIBDataSet::FindColumn(const std::string& name, const std::vector<ColumnDescription>& columns) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (SameTextAscii(columns[i].name, name)) return static_cast<int>(i);
    return -1;
}

void TpFIBDataSet::BindPersistentFields() {
    // A mismatch raises halfway, with earlier fields already bound; Open's catch calls Close,
    // which sets their indexes back to -1.
    for (TField* field : persistentFields_) {
        const int index = FindColumn(field->FieldName(), columns_);
        if (index < 0) throw EDatabaseError(Name() + ": Field '" + field->FieldName() + "' not found");
        const ColumnDescription& column = columns_[static_cast<std::size_t>(index)];
        const FieldKind kind = ColumnKind(column, poSQLINT64ToBCD);
        if (!Accepts(field->Kind(), kind))
            throw EDatabaseError(Name() + ": Type mismatch for field '" + field->FieldName() +
                                 "', expecting: " + field->KindName() + " actual: " + FieldKindName(kind));
        if (column.IsText()) field->Size = column.CharLength();
        field->ColumnIndex = index;
    }
}

void TpFIBDataSet::MakeFields() {
    madeFields_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        madeFields_.push_back(MakeField(*this, columns_[i]));
        madeFields_.back()->ColumnIndex = static_cast<int>(i);
    }
}

// Appends one row to rows_ without moving the current position. Once the end is seen, cursorDone_
// keeps later calls from fetching on the finished cursor.
bool TpFIBDataSet::FetchOne() {
    if (cursorDone_) return false;
    std::vector<FieldValue> row;
    if (SelectQuery.FetchNext(row)) {
        rows_.push_back(std::move(row));
        return true;
    }
    cursorDone_ = true;
    return false;
}

// The fields made from the columns are destroyed here, so pointers got from FindField or Fields do
// not outlive the open data set. Persistent fields survive with index -1, for which CurrentValue
// returns nullptr.
void TpFIBDataSet::Close() noexcept {
    if (!active_) return;
    SelectQuery.Close();
    rows_.clear();
    columns_.clear();
    madeFields_.clear();
    for (TField* field : persistentFields_) field->ColumnIndex = -1;
    active_ = false;
    eof_ = true;
    cursorDone_ = true;
    current_ = 0;
}

void TpFIBDataSet::CheckActive() const {
    if (!active_) throw EDatabaseError(Name() + ": Cannot perform this operation on a closed dataset");
}

void TpFIBDataSet::FetchAll() {
    CheckActive();
    while (FetchOne()) {
    }
}

void TpFIBDataSet::First() {
    CheckActive();
    current_ = 0;
    eof_ = rows_.empty();
}

// Uses a row already in memory first and fetches only at the end of rows_. With three rows in all
// and current_ at 2, no row follows and FetchOne fails: eof_ becomes true while current_ stays 2,
// so the fields still show the last row.
void TpFIBDataSet::Next() {
    CheckActive();
    if (eof_) return;
    if (static_cast<std::size_t>(current_) + 1 < rows_.size() || FetchOne())
        ++current_;
    else
        eof_ = true;
}

bool TpFIBDataSet::Eof() const noexcept { return eof_; }

// A select of 50 rows reports 1 right after Open and 50 only once FetchAll or Next has read them
// all.
int TpFIBDataSet::RecordCount() const noexcept { return static_cast<int>(rows_.size()); }

TField* TpFIBDataSet::FindField(const std::string& fieldName) noexcept {
    for (int i = 0; i < FieldCount(); ++i)
        if (SameTextAscii(Fields(i).FieldName(), fieldName)) return &Fields(i);
    return nullptr;
}

TField& TpFIBDataSet::FieldByName(const std::string& fieldName) {
    if (TField* field = FindField(fieldName)) return *field;
    throw EDatabaseError(Name() + ": Field '" + fieldName + "' not found");
}

int TpFIBDataSet::FieldCount() const noexcept {
    // A single persistent field is enough to make the persistent list the only one counted;
    // columns without a persistent field are then not listed.
    return static_cast<int>(persistentFields_.empty() ? madeFields_.size() : persistentFields_.size());
}

TField& TpFIBDataSet::Fields(int index) {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(Name() + ": Field index out of range");
    const auto at = static_cast<std::size_t>(index);
    return persistentFields_.empty() ? *madeFields_[at] : *persistentFields_[at];
}

// An empty result has current_ 0 and no rows, so the range test gives nullptr there too. The
// pointer leads into rows_ and must not be kept past Close.
const FieldValue* TpFIBDataSet::CurrentValue(int columnIndex) const {
    if (!active_ || columnIndex < 0 || static_cast<std::size_t>(current_) >= rows_.size()) return nullptr;
    const auto& row = rows_[static_cast<std::size_t>(current_)];
    return static_cast<std::size_t>(columnIndex) < row.size() ? &row[static_cast<std::size_t>(columnIndex)] : nullptr;
}

const ColumnDescription* TpFIBDataSet::Column(int columnIndex) const {
    if (!active_ || columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= columns_.size()) return nullptr;
    return &columns_[static_cast<std::size_t>(columnIndex)];
}

void TpFIBDataSet::AddField(TField* field) { AddOnce(persistentFields_, field); }

void TpFIBDataSet::RemoveField(TField* field) noexcept { Remove(persistentFields_, field); }
