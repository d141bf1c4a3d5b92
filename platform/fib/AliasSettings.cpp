/*
 * Carries a connection's alias settings between the named values of a stored key and a
 * TpFIBDatabase. ApplyAliasSettings looks up each name in the value map and sets the database
 * name, the parameter lines and the dialect; AliasSettingsOf collects the same names back as text.
 * Both reach DBParams through FindParamLine, so a setting is read from the same line that is
 * rewritten.
 */
#include "platform/fib/AliasSettings.h"

#include <limits>

#include "platform/fib/TpFIBDatabase.h"
#include "platform/rtl/AsciiText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FloatText.h"

namespace fib {

namespace {

const char* const kParamNames[] = {"user_name", "lc_ctype", "sql_role_name"};

bool EqualsAt(std::string_view line, std::size_t at, std::string_view name) {
    // substr throws when its start lies past the end, so a line too short is turned away first:
    // "user_name" at offset 8 needs at least 17 characters.
    if (line.size() < at + name.size()) return false;
    return SameTextAscii(line.substr(at, name.size()), name);
}

std::string ValueText(const TAliasStore::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return IntToStr(std::get<std::int64_t>(value));
}

int DialectOf(const TAliasStore::Value& value) {
    const auto* n = std::get_if<std::int64_t>(&value);
    const std::optional<std::int64_t> number = n ? *n : StrToInt64(std::get<std::string>(value));
    // The range is checked before the cast, since a 64-bit number outside int would otherwise be
    // changed silently.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        throw EConvertError("'" + ValueText(value) + "' is not a valid integer value");
    return static_cast<int>(*number);
}

}  // namespace

std::optional<std::size_t> FindParamLine(const std::vector<std::string>& lines, std::string_view name) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (EqualsAt(lines[i], 0, name) || EqualsAt(lines[i], 8, name)) return i;
    return std::nullopt;
}

std::string ParamLineValue(const std::vector<std::string>& lines, std::string_view name) {
    const auto index = FindParamLine(lines, name);
    if (!index) return {};
    const std::string& line = lines[*index];
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

void ReplaceParamLine(std::vector<std::string>& lines, std::string_view name, const std::string& value) {
    const auto index = FindParamLine(lines, name);
    if (value.empty()) {
        // AliasSettingsOf gives "" for a missing line, so applying those values again leaves it
        // missing instead of adding an empty "sql_role_name=".
        if (index) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*index));
        return;
    }
    // Built from the bare name, so a prefix on the old line is not kept: "isc_dpb_user_name=A" set
    // to B becomes "user_name=B".
    std::string line = std::string(name) + "=" + value;
    if (index)
        lines[*index] = std::move(line);
    else
        lines.push_back(std::move(line));
}

void ApplyAliasSettings(TpFIBDatabase& database, const TAliasStore::Values& values) {
    // A name missing from the map leaves its setting untouched, unlike an empty parameter value,
    // which removes the line. The dialect comes last: when it raises, the settings before it have
    // already been applied.
    if (auto found = values.find("Database Name"); found != values.end()) database.SetDBName(ValueText(found->second));
    for (const char* name : kParamNames)
        if (auto found = values.find(name); found != values.end())
            ReplaceParamLine(database.DBParams, name, ValueText(found->second));
    if (auto found = values.find("SQL_DIALECT"); found != values.end()) database.SetSQLDialect(DialectOf(found->second));
}

std::vector<std::pair<std::string, std::string>> AliasSettingsOf(const TpFIBDatabase& database) {
    std::vector<std::pair<std::string, std::string>> values;
    values.emplace_back("Database Name", database.DBName());
    for (const char* name : kParamNames) values.emplace_back(name, ParamLineValue(database.DBParams, name));
    values.emplace_back("SQL_DIALECT", IntToStr(database.SQLDialect()));
    return values;
}

}  // namespace fib
