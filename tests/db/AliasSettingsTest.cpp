// The alias settings where the connection meets them: read when the alias
// name is set, written after a successful connect, never the password. The
// store is a small in-memory one; the connects are real.
#include <gtest/gtest.h>

#include <ibase.h>

#include <functional>

#include "platform/fib/AliasStore.h"
#include "platform/fib/FIBErrors.h"
#include "tests/db/FibComponents.h"
#include "tests/support/ErrorMessage.h"

namespace {

using fibtest::Components;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Serves what a test puts in keys and records every call, so a test can check the key path asked
// for as well as the values.
class MemoryAliasStore : public fib::TAliasStore {
public:
    // The path is recorded before the lookup, so a miss counts as a read too. A missing key gives
    // nullopt, which differs from a key that is there with no values in it.
    std::optional<Values> ReadKey(const std::string& path) override {
        reads.push_back(path);
        auto found = keys.find(path);
        if (found == keys.end()) return std::nullopt;
        return found->second;
    }
    // Records the write and leaves keys alone, so what a connect writes cannot come back through a
    // later SetAliasName.
    void WriteKey(const std::string& path, const Pairs& values) override { writes.emplace_back(path, values); }

    std::map<std::string, Values> keys;
    std::vector<std::string> reads;
    std::vector<std::pair<std::string, Pairs>> writes;
};

// The path expected for the alias "ostrel", for reads and writes alike; its last part is the alias
// name itself.
const std::string kKey = "Software/FIBC_Software/Aliases/ostrel";

class AliasSettings : public ::testing::Test {
protected:
    // The role and its grant serve the last test, which connects with CLERK and asks the server
    // for current_role.
    static void SetUpTestSuite() {
        database_ = testdb::CreateDatabase("fib_alias", "create role clerk;\ngrant clerk to sysdba;\n");
    }
    void SetUp() override {
        // The client library falls back on ISC_USER and ISC_PASSWORD when a connect gives no user,
        // and then the last test's connect without a user name could succeed.
        fibtest::ForgetEnvironmentCredentials();
        // The store is handed over by address, so store_ must outlive its use; TearDown withdraws
        // it before the fixture is destroyed.
        fib::SetAliasStore(&store_);
    }
    void TearDown() override { fib::SetAliasStore(nullptr); }

    // The window description's settings, then the alias name.
    void Describe(TpFIBDatabase& database) {
        // Callers set the alias name after this, so that the store's values are laid over these.
        // The order of the params matters as well, since the tests compare the whole list.
        database.SetDBName("server:ostrel");
        database.DBParams = {"lc_ctype=WIN1251", "user_name=sysdba", "password=secret"};
        database.SetSQLDialect(3);
    }

    static std::string database_;
    MemoryAliasStore store_;
};
std::string AliasSettings::database_;

TEST_F(AliasSettings, AMissingKeyOrNoStoreLeavesTheDescriptionsSettings) {
    TpFIBDatabase database(nullptr, "AdDataBase");
    Describe(database);
    database.SetAliasName("ostrel");
    // The key is looked up though the store is empty; the nullopt that comes back must leave every
    // setting as Describe made it.
    EXPECT_EQ(store_.reads, std::vector<std::string>{kKey});
    fib::SetAliasStore(nullptr);
    database.SetAliasName("other");
    EXPECT_EQ(database.DBName(), "server:ostrel");
    EXPECT_EQ(database.DBParams, (std::vector<std::string>{"lc_ctype=WIN1251", "user_name=sysdba", "password=secret"}));
    EXPECT_EQ(database.SQLDialect(), 3);
    // Still the one read from before: after the store was withdrawn, the alias "other" did not
    // reach it.
    EXPECT_EQ(store_.reads.size(), 1u);
}

TEST_F(AliasSettings, ValuesFoundReplaceTheSettingsInPlace) {
    // dbName, params and dialect are what the database must hold after Describe and then
    // SetAliasName with these values in the store.
    struct Case {
        const char* name;
        fib::TAliasStore::Values values;
        std::string dbName;
        std::vector<std::string> params;
        int dialect;
    };
    // A value found rewrites its line where it stands: lc_ctype stays first and user_name second.
    // A value without a line is added at the end, so sql_role_name follows the password. An empty
    // one removes its line, or adds none if there was none.
    const Case cases[] = {
        {"all five",
         {{"Database Name", std::string("host:other")},
          {"user_name", std::string("clerk1")},
          {"lc_ctype", std::string("UTF8")},
          {"sql_role_name", std::string("CLERK")},
          {"SQL_DIALECT", std::int64_t{1}}},
         "host:other",
         {"lc_ctype=UTF8", "user_name=clerk1", "password=secret", "sql_role_name=CLERK"},
         1},
        {"an empty user name removes its line",
         {{"user_name", std::string()}, {"sql_role_name", std::string()}},
         "server:ostrel",
         {"lc_ctype=WIN1251", "password=secret"},
         3},
        {"the dialect as a text", {{"SQL_DIALECT", std::string("1")}}, "server:ostrel",
         {"lc_ctype=WIN1251", "user_name=sysdba", "password=secret"}, 1},
        {"a password in the store is never read",
         {{"password", std::string("stolen")}, {"isc_dpb_password", std::string("stolen")}},
         "server:ostrel",
         {"lc_ctype=WIN1251", "user_name=sysdba", "password=secret"},
         3},
    };
    for (const Case& k : cases) {
        // The assignment replaces the whole key and the database is a new one, so nothing from the
        // case before can show up in this one.
        store_.keys[kKey] = k.values;
        TpFIBDatabase database(nullptr, "AdDataBase");
        Describe(database);
        database.SetAliasName("ostrel");
        EXPECT_EQ(database.DBName(), k.dbName) << k.name;
        EXPECT_EQ(database.DBParams, k.params) << k.name;
        EXPECT_EQ(database.SQLDialect(), k.dialect) << k.name;
    }

    // A line with the "isc_dpb_" prefix, in any case, is the one rewritten.
    store_.keys[kKey] = {{"user_name", std::string("clerk1")}};
    TpFIBDatabase database(nullptr, "AdDataBase");
    database.DBParams = {"ISC_DPB_USER_NAME=sysdba", "password=secret"};
    database.SetAliasName("ostrel");
    // The line is written anew, name included: "ISC_DPB_USER_NAME=sysdba" becomes
    // "user_name=clerk1" and keeps its first place. Had the prefix not been recognised, a second
    // user line would stand at the end.
    EXPECT_EQ(database.DBParams, (std::vector<std::string>{"user_name=clerk1", "password=secret"}));
}

TEST_F(AliasSettings, ADialectBelowOneOrNotAWholeNumberIsRefused) {
    struct Case {
        const char* name;
        fib::TAliasStore::Value value;
        std::string message;
    };
    // There are two ways to fail. A text that is no whole number fails in the conversion, while
    // "-2" converts and then fails the check for a dialect below 1. The conversion takes no blank
    // after the digits, so "3 " fails although "3" would do.
    const Case cases[] = {
        {"zero as a number", std::int64_t{0}, "SQL Dialect invalid"},
        {"a negative as text", std::string("-2"), "SQL Dialect invalid"},
        {"a word", std::string("three"), "'three' is not a valid integer value"},
        {"a trailing blank", std::string("3 "), "'3 ' is not a valid integer value"},
        {"an empty text", std::string(""), "'' is not a valid integer value"},
        {"two signs", std::string("+-5"), "'+-5' is not a valid integer value"},
    };
    for (const Case& k : cases) {
        store_.keys[kKey] = {{"SQL_DIALECT", k.value}};
        TpFIBDatabase database(nullptr, "AdDataBase");
        Describe(database);
        // The class follows from the message: the dialect check raises EFIBClientError, the
        // conversion EConvertError.
        const std::string className = k.message == "SQL Dialect invalid" ? "EFIBClientError" : "EConvertError";
        EXPECT_EQ(testerror::ClassAndMessageOf([&] { database.SetAliasName("ostrel"); }), className + ": " + k.message)
            << k.name;
        // The 3 comes from Describe; a refused value must not have touched the setting.
        EXPECT_EQ(database.SQLDialect(), 3) << k.name;
    }
}

TEST_F(AliasSettings, ASuccessfulConnectWritesTheFiveValuesButNeverThePassword) {
    Components c(database_);
    // The character set has the long prefix here, yet must be written under the plain name
    // "lc_ctype". The password is the real one, because a write needs a connect that succeeds.
    c.AdDataBase.DBParams = {"isc_dpb_lc_ctype=WIN1251", "user_name=sysdba", "password=" + testdb::Password()};
    c.AdDataBase.SetAliasName("ostrel");
    c.AdDataBase.Open();
    ASSERT_EQ(store_.writes.size(), 1u);
    EXPECT_EQ(store_.writes[0].first, kKey);
    // The whole list is compared, order included, so a password among the values would fail the
    // test. A setting without a line, here the role, is written as an empty text, and the dialect
    // as the text "3".
    EXPECT_EQ(store_.writes[0].second, (Pairs{{"Database Name", database_},
                                              {"user_name", "sysdba"},
                                              {"lc_ctype", "WIN1251"},
                                              {"sql_role_name", ""},
                                              {"SQL_DIALECT", "3"}}));
    c.AdDataBase.Close();

    // No alias name, or the option off: nothing written.
    Components unnamed(database_);
    unnamed.AdDataBase.Open();
    Components off(database_);
    off.AdDataBase.SaveAliasParamsAfterConnect = false;
    off.AdDataBase.SetAliasName("ostrel");
    off.AdDataBase.Open();
    // The one write is that of the first connect; neither of the two later connects added to it.
    EXPECT_EQ(store_.writes.size(), 1u);
}

TEST_F(AliasSettings, AFailedConnectWritesNothing) {
    Components c(database_);
    // Overwrites the last line of the params, so the test depends on Components putting the
    // password there.
    c.AdDataBase.DBParams.back() = "password=wrong";
    c.AdDataBase.SetAliasName("ostrel");
    EXPECT_THROW(c.AdDataBase.Open(), EFIBInterBaseError);
    EXPECT_TRUE(store_.writes.empty());
}

TEST_F(AliasSettings, ARoleReadFromTheStoreReachesTheServerAndAnEmptyUserNameSendsNone) {
    store_.keys[kKey] = {{"sql_role_name", std::string("CLERK")}};
    {
        Components c(database_);
        c.AdDataBase.SetAliasName("ostrel");
        c.AdDataBase.Open();
        // The answer comes from the server, so the role went out with the connect and was not
        // merely put into DBParams.
        EXPECT_EQ(c.Value("select current_role from rdb$database"), "CLERK");
        // Index 3 is the role's place in the order of the five written values. The role read from
        // the store goes back to it unchanged.
        EXPECT_EQ(store_.writes.back().second.at(3), (std::pair<std::string, std::string>{"sql_role_name", "CLERK"}));
    }
    // Replaces the whole key, so the role of the first part is gone and the empty user name is all
    // that the store holds.
    store_.keys[kKey] = {{"user_name", std::string()}};
    Components c(database_);
    c.AdDataBase.SetAliasName("ostrel");
    const auto e = testerror::ErrorOf<EFIBInterBaseError>([&] { c.AdDataBase.Open(); });
    ASSERT_TRUE(e) << "connected without a user name";
    // The connect must get as far as the server and be refused there as a failed login.
    EXPECT_TRUE(e->Holds(isc_login)) << e->Message();
}

}  // namespace
