#pragma once
// The alias settings of a connection: the five values kept under the
// alias's key, and how they map onto the connection's settings. The
// password is never among them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fib/AliasStore.h"

class TpFIBDatabase;

namespace fib {

// The parameter line of a name: the first line that begins with it, or has
// it after an eight-character prefix ("isc_dpb_"), without regard to case.
std::optional<std::size_t> FindParamLine(const std::vector<std::string>& lines, std::string_view name);
// The text after that line's first "=", or "" without such a line.
std::string ParamLineValue(const std::vector<std::string>& lines, std::string_view name);
// Rewrites that line as "name=value", appends it when missing, removes it
// when the value is empty.
void ReplaceParamLine(std::vector<std::string>& lines, std::string_view name, const std::string& value);

// Applies the values found, in order: "Database Name", "user_name",
// "lc_ctype", "sql_role_name", "SQL_DIALECT". A dialect that is no whole
// number raises EConvertError; one below 1 "SQL Dialect invalid".
void ApplyAliasSettings(TpFIBDatabase& database, const TAliasStore::Values& values);

// The five values to write, in that order, the dialect in decimal.
std::vector<std::pair<std::string, std::string>> AliasSettingsOf(const TpFIBDatabase& database);

}  // namespace fib
