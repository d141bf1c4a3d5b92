/*
 * Interprets what a prepared statement says of a column. ColumnKind chooses the field kind from
 * the SQL type, refined by scale, blob subtype or character set, while CharLength turns the
 * described byte length into characters with the width from BytesPerCharacter.
 */
#include "platform/fib/ColumnDescription.h"

#include <ibase.h>

namespace fib {

namespace {
constexpr int kUnicodeFss = 3;
}

bool ColumnDescription::IsText() const noexcept { return type == SQL_TEXT || type == SQL_VARYING; }

// A length of 80 bytes in character set 4 gives 80 / 4 = 20 characters.
int ColumnDescription::CharLength() const noexcept { return length / BytesPerCharacter(charset); }

int BytesPerCharacter(int charset) noexcept {
    switch (charset) {
        case 3: return 3;                                        // UNICODE_FSS
        case 4: case 69: return 4;                               // UTF8, GB18030
        case 5: case 6: case 44: case 56: case 57: case 67: case 68: return 2;  // the CJK sets
        default: return 1;
    }
}

FieldKind ColumnKind(const ColumnDescription& column, bool int64ToBCD) {
    switch (column.type) {
        case SQL_SHORT: return column.scale < 0 ? FieldKind::Float : FieldKind::SmallInt;
        case SQL_LONG: return column.scale < 0 ? FieldKind::Float : FieldKind::Integer;
        case SQL_INT64:
            // Tested before the scale, so scaled 64-bit columns become BCD as well instead of
            // Float.
            if (int64ToBCD) return FieldKind::BCD;
            return column.scale < 0 ? FieldKind::Float : FieldKind::Largeint;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return FieldKind::Float;
        case SQL_TYPE_DATE: return FieldKind::Date;
        case SQL_TIMESTAMP: return FieldKind::DateTime;
        case SQL_TYPE_TIME: return FieldKind::Time;
        case SQL_TEXT:
        case SQL_VARYING:
            // The column's own character set wins when it is known: own 3 with described 4 is a
            // WideString, own 0 with described 3 a String. At -1 the described one decides.
            return (column.ownCharset >= 0 ? column.ownCharset : column.charset) == kUnicodeFss ? FieldKind::WideString
                                                                                              : FieldKind::String;
        case SQL_BLOB: return column.subType == 1 ? FieldKind::Memo : FieldKind::Blob;
        case SQL_BOOLEAN: return FieldKind::Boolean;
        case SQL_ARRAY: return FieldKind::Array;
        default: return FieldKind::Unknown;
    }
}

}  // namespace fib
