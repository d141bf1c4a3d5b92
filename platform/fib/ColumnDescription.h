#pragma once
// What a prepared statement says of one of its result columns.
#include <string>

#include "platform/fib/FieldKind.h"

namespace fib {

struct ColumnDescription {
    std::string name;      // the alias where the statement gives one
    std::string relation;  // the table or view, empty for an expression
    std::string field;     // the column's own name in that table
    short type = 0;        // SQL_* without the null flag
    short subType = 0;
    short scale = 0;
    short length = 0;      // bytes of the value
    int charset = 0;       // as described: the connection's, for texts
    // The column's own character set from the metadata, -1 when not asked;
    // the describe reports texts in the connection's character set.
    int ownCharset = -1;

    bool IsText() const noexcept;
    // Declared length in characters, for text columns.
    int CharLength() const noexcept;
};

// The kind the check at open gives a column: BCD for 64-bit storage under
// poSQLINT64ToBCD; otherwise a scaled integer is a Float, and a text
// column of UNICODE_FSS a WideString.
FieldKind ColumnKind(const ColumnDescription& column, bool int64ToBCD);

// Bytes per character at most in a character set.
int BytesPerCharacter(int charset) noexcept;

}  // namespace fib
