#pragma once
// The kinds of fields and of the columns they read, and the names that the
// check at open gives them in its messages.

namespace fib {

enum class FieldKind {
    SmallInt,
    Integer,
    Float,
    BCD,
    Largeint,
    Date,
    DateTime,
    Time,
    String,
    WideString,
    Memo,
    Blob,
    Boolean,
    Array,
    Unknown,
};

// "SmallInt", "Integer", "Float", "BCD", "Largeint", "Date", "DateTime",
// "Time", "String", "WideString", "Memo", "Blob", "Boolean", "Array",
// "Unknown".
const char* FieldKindName(FieldKind kind) noexcept;

}  // namespace fib
