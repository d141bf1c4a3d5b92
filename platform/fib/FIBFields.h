#pragma once
// The fields of a data set: persistent ones, declared by the window, and
// those a data set makes from its columns when it has none.
#include <cstdint>
#include <string>

#include "platform/fib/FieldKind.h"
#include "platform/rtl/Classes.h"

class TpFIBDataSet;
namespace fib {
struct ColumnDescription;  // what the prepared statement says of a column
struct FieldValue;         // one value of the current row
}  // namespace fib

class TField : public TComponent {
public:
    // A persistent field joins its data set's fields in creation order.
    TField(TComponent* owner, std::string name, TpFIBDataSet& dataSet, std::string fieldName);
    // A field the data set makes from a column at open, owned by it.
    struct MadeFromColumn {};
    TField(TpFIBDataSet& dataSet, std::string fieldName, MadeFromColumn);
    ~TField() override;

    const std::string& FieldName() const noexcept { return fieldName_; }
    TpFIBDataSet& DataSet() const noexcept { return dataSet_; }
    // The designed size of a text field; the column's length from the open
    // on. Nothing here cuts a text to it.
    int Size = 0;
    // Set by the window description on the amounts, read by nothing here:
    // no field is shown, and the statements take an amount's own text.
    std::string DisplayFormat;
    // Set by the window description on the names, read by nothing here: the
    // fields are only read, so no empty text is ever written through them.
    bool EmptyStrToNull = true;

    // The kind, checked against the column's at open.
    using FieldKind = fib::FieldKind;
    virtual FieldKind Kind() const noexcept = 0;
    const char* KindName() const noexcept { return fib::FieldKindName(Kind()); }

    bool IsNull() const;
    // The value as text; the empty text when missing.
    virtual std::string AsString() const;
    // As a number / an integer; 0 when missing.
    virtual double AsFloat() const;
    virtual std::int32_t AsInteger() const;

    // Set by the data set at open: the column the field reads, -1 when closed.
    int ColumnIndex = -1;

protected:
    const fib::FieldValue* Value() const;
    const fib::ColumnDescription* Column() const;

private:
    TpFIBDataSet& dataSet_;
    std::string fieldName_;
};

class TFIBIntegerField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::Integer; }
};

class TFIBSmallIntField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::SmallInt; }
};

class TFIBDateField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::Date; }
};

// An amount: its text is the general floating-point text of its number,
// also over a scaled integer column (NUMERIC, DECIMAL).
class TFIBFloatField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::Float; }
    std::string AsString() const override;
};

// Texts as stored, in the connection's character set; with the data set's
// poTrimCharFields without their trailing characters of code 32 and below.
class TFIBStringField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::String; }
    std::string AsString() const override;
};

// The kinds below are made from columns that no persistent field here
// accepts: 64-bit integers, times, blobs, booleans.

// BIGINT without poSQLINT64ToBCD.
class TFIBLargeIntField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::Largeint; }
};

// 64-bit integer storage under poSQLINT64ToBCD; its text is exact, scaled
// ones without trailing zeros of the fraction.
class TFIBBCDField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::BCD; }
};

// TIMESTAMP: the short date text, then the time when it is not midnight.
class TFIBDateTimeField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::DateTime; }
};

// TIME: "hh:mm:ss".
class TFIBTimeField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::Time; }
};

// Text and other blobs, read whole as their bytes.
class TFIBMemoField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::Memo; }
};

class TFIBBlobField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::Blob; }
};

// BOOLEAN: "True" or "False".
class TFIBBooleanField : public TField {
public:
    using TField::TField;
    FieldKind Kind() const noexcept override { return FieldKind::Boolean; }
    std::string AsString() const override;
};
