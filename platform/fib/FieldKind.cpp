/*
 * Turns a field kind into its printable name by using the enumerator's value as the index into a
 * constant table, whose order and length are checked at compile time.
 */
#include "platform/fib/FieldKind.h"

#include <cstddef>
#include <iterator>

namespace fib {

namespace {

struct KindName {
    FieldKind kind;
    const char* name;
};

// In the order of the enumeration, so that a kind is its own index.
constexpr KindName kNames[] = {
    {FieldKind::SmallInt, "SmallInt"},   {FieldKind::Integer, "Integer"}, {FieldKind::Float, "Float"},
    {FieldKind::BCD, "BCD"},             {FieldKind::Largeint, "Largeint"}, {FieldKind::Date, "Date"},
    {FieldKind::DateTime, "DateTime"},   {FieldKind::Time, "Time"},       {FieldKind::String, "String"},
    {FieldKind::WideString, "WideString"}, {FieldKind::Memo, "Memo"},     {FieldKind::Blob, "Blob"},
    {FieldKind::Boolean, "Boolean"},     {FieldKind::Array, "Array"},     {FieldKind::Unknown, "Unknown"},
};

constexpr bool EachKindAtItsIndex() {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (static_cast<std::size_t>(kNames[i].kind) != i) return false;
    // Unknown has to stay the last enumerator, because its value plus one is the expected row
    // count: 14 + 1 = 15. A kind added before it without a row stops the build.
    return std::size(kNames) == static_cast<std::size_t>(FieldKind::Unknown) + 1;
}
static_assert(EachKindAtItsIndex(), "every field kind has its name, in order");

}  // namespace

// The index is not checked at run time, so `kind` must be one of the enumerators.
const char* FieldKindName(FieldKind kind) noexcept { return kNames[static_cast<std::size_t>(kind)].name; }

}  // namespace fib
