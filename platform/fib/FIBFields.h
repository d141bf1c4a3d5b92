#pragma once
// The fields of a data set: persistent ones, declared by the window, and
// those a data set makes from its columns when it has none.
#include <cstdint>
#include <string>

#include "platform/rtl/Classes.h"

class TpFIBDataSet;
struct ColumnDescription;  // what the prepared statement says of a column
struct FieldValue;         // one value of the current row

class TField : public TComponent {
public:
    // A persistent field joins its data set's fields in creation order.
    TField(TComponent* owner, std::string name, TpFIBDataSet& dataSet, std::string fieldName);
    ~TField() override;

    const std::string& FieldName() const noexcept { return fieldName_; }
    TpFIBDataSet& DataSet() const noexcept { return dataSet_; }
    // The designed size of a text field; the column's length from the open on.
    int Size = 0;
    std::string DisplayFormat;
    bool EmptyStrToNull = true;

    // The kind's name in the check at open: "Integer", "SmallInt", "Date",
    // "Float", "String", "BCD", ...
    virtual const char* KindName() const noexcept = 0;

    bool IsNull() const;
    // The value as text; the empty text when missing.
    virtual std::string AsString() const;
    // As a number / an integer; 0 when missing.
    virtual double AsFloat() const;
    virtual std::int32_t AsInteger() const;

    // Set by the data set at open: the column the field reads, -1 when closed.
    int ColumnIndex = -1;

protected:
    const FieldValue* Value() const;

private:
    TpFIBDataSet& dataSet_;
    std::string fieldName_;
};

class TFIBIntegerField : public TField {
public:
    using TField::TField;
    const char* KindName() const noexcept override { return "Integer"; }
};

class TFIBSmallIntField : public TField {
public:
    using TField::TField;
    const char* KindName() const noexcept override { return "SmallInt"; }
};

class TFIBDateField : public TField {
public:
    using TField::TField;
    const char* KindName() const noexcept override { return "Date"; }
};

class TFIBFloatField : public TField {
public:
    using TField::TField;
    const char* KindName() const noexcept override { return "Float"; }
};

class TFIBStringField : public TField {
public:
    using TField::TField;
    const char* KindName() const noexcept override { return "String"; }
};
