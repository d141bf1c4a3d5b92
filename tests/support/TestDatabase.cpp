/*
 * Drives the test server through the isql-fb command-line tool, with the host, password, folder
 * and schema taken from environment variables. A script is written to a temporary file under
 * Root(), and the tool's combined output and exit status come back. Isql and CreateDatabase turn a
 * nonzero status into an exception that carries that output. Query runs on top of Isql and parses
 * the listed columns into rows.
 */
#include "tests/support/TestDatabase.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testdb {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An empty variable counts as missing, so the error names it here instead of surfacing later
    // in a path or connection string.
    if (!v || !*v) throw std::runtime_error(std::string("test environment lacks ") + name +
                                            " (run the tests through scripts/test.sh)");
    return v;
}

// Runs isql-fb with `input` on its standard input; returns what it printed.
std::string RunIsql(const std::vector<std::string>& args, const std::string& input, int& status) {
    std::string scriptPath = Root() + "/isql-XXXXXX";
    // mkstemp overwrites the six X in place, so it needs a writable buffer that ends in a null.
    std::vector<char> tmpl(scriptPath.begin(), scriptPath.end());
    tmpl.push_back('\0');
    int fd = mkstemp(tmpl.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        close(fd);
        throw std::runtime_error("cannot write isql script");
    }
    close(fd);
    // The ISC_ assignments hold for this one command and replace whatever the calling environment
    // has in them.
    std::string cmd = "ISC_USER= ISC_PASSWORD= isql-fb -q -b -ch WIN1251";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += std::string(" -i '") + tmpl.data() + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot start isql-fb");
    std::array<char, 4096> buf{};
    // The output is read to its end before pclose, so that the tool cannot block on a full pipe
    // while it is being waited for.
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // pclose gives the raw wait status, not the exit code; the callers compare it only with zero.
    status = pclose(p);
    unlink(tmpl.data());
    return out;
}

}  // namespace

// Looks only at whether the variable exists. The server is not contacted, and Host() still throws
// when the variable is empty.
bool Available() { return std::getenv("FB_TEST_HOST") != nullptr; }
std::string Host() { return Env("FB_TEST_HOST"); }
std::string Password() { return Env("FB_TEST_PASSWORD"); }
std::string Root() { return Env("FB_TEST_ROOT"); }
std::string AliasDatabase() { return Host() + ":ostrel"; }

std::string Isql(const std::string& database, const std::string& sql) {
    int status = 0;
    std::string out = RunIsql({"-user", "SYSDBA", "-password", Password(), database}, sql, status);
    if (status != 0) throw std::runtime_error("isql-fb failed on " + database + ":\n" + out);
    return out;
}

std::string CreateDatabase(const std::string& name, const std::string& extraSql) {
    const std::string file = Root() + "/" + name + ".fdb";
    // A file left by an earlier run would make "create database" fail. The result is ignored
    // because usually there is nothing to remove.
    std::remove(file.c_str());
    std::ifstream schemaFile(Env("FB_TEST_SCHEMA"));
    std::stringstream schema;
    schema << schemaFile.rdbuf();
    const std::string database = Host() + ":" + file;
    // The script itself names the database and the user, so RunIsql gets no connection arguments.
    std::string script = "set sql dialect 3;\ncreate database '" + database +
                         "' user 'SYSDBA' password '" + Password() +
                         "' page_size 8192 default character set WIN1251;\n" + schema.str() +
                         "\n" + extraSql + "\ncommit;\n";
    int status = 0;
    std::string out = RunIsql({}, script, status);
    if (status != 0) throw std::runtime_error("cannot create " + database + ":\n" + out);
    return database;
}

std::vector<Row> Query(const std::string& database, const std::string& select) {
    // "set list on" writes each column on a line of its own: NAME, blanks,
    // the value; a blank line ends a row.
    std::string out = Isql(database, "set list on;\nset blob all;\n" + select + ";\n");
    std::vector<Row> rows;
    Row row;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            // Blank lines before the first row or in succession find an empty row and add nothing.
            if (!row.empty()) rows.push_back(std::move(row));
            // A moved-from map has unspecified contents, so it is cleared before the next row is
            // collected.
            row.clear();
            continue;
        }
        // isql pads the column's name to a width of 32.
        std::string column = line.substr(0, line.find(' '));
        // A line that ends within the 32 columns of the name has an empty value, which stays
        // distinct from null.
        std::string value = line.size() > 32 ? line.substr(32) : std::string();
        if (value == "<null>")
            row[column] = std::nullopt;
        else
            row[column] = value;
    }
    // Keeps the last row when no blank line follows it.
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

void ClearTables(const std::string& database) {
    Isql(database,
         "delete from attachments; delete from bill_cond; delete from condition;"
         " delete from clients; delete from managers; delete from billboards;"
         " delete from discount; commit;");
}

}  // namespace testdb
