#pragma once
// The private server that the test command started, and an independent
// way into it (isql-fb) to make fixtures and to check what a test wrote.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testdb {

bool Available();           // the test command's server is there
std::string Host();         // "localhost/<port>", what the server field takes
std::string Password();     // SYSDBA's password on the private server
std::string Root();         // the server's private folder
std::string AliasDatabase();  // "<host>:ostrel"

// A new database file "<root>/<name>.fdb" with the fixture schema and then
// `extraSql`; returns its connection string "<host>:<file>".
std::string CreateDatabase(const std::string& name, const std::string& extraSql = {});

// Runs a script through isql-fb (WIN1251 connection, stops at the first
// error, which throws std::runtime_error with isql's output).
std::string Isql(const std::string& database, const std::string& sql);

using Row = std::map<std::string, std::optional<std::string>>;  // column (upper case) -> text, nullopt for null
// The rows of one select, each column as isql-fb writes it.
std::vector<Row> Query(const std::string& database, const std::string& select);

// Deletes every row of the fixture's tables.
void ClearTables(const std::string& database);

}  // namespace testdb
