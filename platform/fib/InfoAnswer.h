#pragma once
// The answers of isc_database_info and isc_dsql_sql_info: items one after
// the other, each a code byte, a two-byte length (low byte first) and that
// many bytes of value, up to isc_info_end.
#include <cstdint>
#include <optional>
#include <string_view>

namespace fib {

// The whole-number value (1 to 8 bytes, low byte first, signed) of `item`;
// nullopt when the answer does not carry it whole: never read past the
// answer's end, a truncation or error mark, or an item that does not fit.
std::optional<std::int64_t> InfoItemValue(std::string_view answer, char item) noexcept;

}  // namespace fib
