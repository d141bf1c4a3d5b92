// The connection against the test server: connect and disconnect, the
// errors of a connect, the database name while connected, the dialect a
// database gives, and a connection the server has dropped.
#include <gtest/gtest.h>

#include <ibase.h>
#include <unistd.h>

#include <fstream>

#include "platform/fib/FIBErrors.h"
#include "tests/db/FibComponents.h"
#include "tests/support/ErrorMessage.h"

namespace {

using fibtest::Components;
using testerror::ErrorOf;
using testerror::MessageOf;

// One database serves the whole suite, and committed rows stay in it. The tests therefore insert
// clients under ids of their own: 77, 101 to 104, and 200.
class Connection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database_ = testdb::CreateDatabase("fib_connection"); }
    void SetUp() override { fibtest::ForgetEnvironmentCredentials(); }
    static std::string database_;
};
std::string Connection::database_;

// The lines of a server error: "<name>:", then texts each ending ".\r\n".
void ExpectServerErrorShape(const std::string& message, const std::string& fullName) {
    // A search from position 0 backwards can match only at the start, so this checks the heading.
    // A failed ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_EQ(message.rfind(fullName + ":\r\n", 0), 0u) << message;
    // The 6 is ":\r\n" plus ".\r\n", so the heading and the ending cannot share characters and the
    // substr below stays in range. For "Form1.AdDataBase", 16 characters, the least is 22.
    ASSERT_GE(message.size(), fullName.size() + 6);
    EXPECT_EQ(message.substr(message.size() - 3), ".\r\n") << message;
}

TEST_F(Connection, ConnectsAndDisconnects) {
    Components c(database_);
    EXPECT_FALSE(c.AdDataBase.Connected());
    c.AdDataBase.Open();
    EXPECT_TRUE(c.AdDataBase.Connected());
    EXPECT_NE(c.AdDataBase.Handle(), 0u);
    c.AdDataBase.Open();  // connected already: nothing
    EXPECT_EQ(c.Value("select rdb$character_set_name from rdb$database"), "WIN1251");
    // A named remote protocol shows that the attachment goes through the network; an embedded one
    // has null there.
    EXPECT_EQ(c.Value("select trim(mon$remote_protocol) from mon$attachments"
                      " where mon$attachment_id = current_connection"),
              "TCPv4");
    EXPECT_EQ(c.Value("select current_user from rdb$database"), "SYSDBA");
    // Ends the transaction first, so that this Close has no work to finish. A Close with the
    // transaction still active has a test of its own below.
    c.AdTransaction.SetActive(false);
    c.AdDataBase.Close();
    EXPECT_FALSE(c.AdDataBase.Connected());
    c.AdDataBase.Close();  // not connected: nothing
    // SetConnected(true) has the effect of Open, here on components that were connected once
    // before.
    c.AdDataBase.SetConnected(true);
    EXPECT_TRUE(c.AdDataBase.Connected());
}

TEST_F(Connection, AWrongPasswordIsAServerErrorUnderTheConnectionsNameWithoutThePassword) {
    Components c(database_);
    // The wrong password is a word that no server text would contain, so finding it in the message
    // could only mean that the params leaked into it.
    c.AdDataBase.DBParams = {"lc_ctype=WIN1251", "user_name=sysdba", "password=Wr0ngSecret"};
    const auto e = ErrorOf<EFIBInterBaseError>([&] { c.AdDataBase.Open(); });
    ASSERT_TRUE(e) << "connected";
    ExpectServerErrorShape(e->Message(), "Form1.AdDataBase");
    // The code -902 does not tell the cause, as an unknown host gives it too; isc_login in the
    // status does.
    EXPECT_EQ(e->SQLCode(), -902);
    EXPECT_TRUE(e->Holds(isc_login)) << e->Message();
    EXPECT_EQ(e->Message().find("Wr0ngSecret"), std::string::npos);
    EXPECT_FALSE(c.AdDataBase.Connected());
}

TEST_F(Connection, AnUnknownHostIsAServerErrorNamingTheNetworkRequest) {
    // The top-level domain "invalid" is reserved and does not resolve, so the connect fails at the
    // host name and the path after the colon does not matter.
    Components c("nosuchhost.invalid:/nowhere/x.fdb");
    const auto e = ErrorOf<EFIBInterBaseError>([&] { c.AdDataBase.Open(); });
    ASSERT_TRUE(e) << "connected";
    ExpectServerErrorShape(e->Message(), "Form1.AdDataBase");
    EXPECT_NE(e->Message().find("Unable to complete network request to host \"nosuchhost.invalid\"."),
              std::string::npos)
        << e->Message();
    EXPECT_TRUE(e->Holds(isc_network_error)) << e->Message();
    EXPECT_EQ(e->SQLCode(), -902);
    EXPECT_FALSE(c.AdDataBase.Connected());
}

TEST_F(Connection, ClientChecksComeBeforeAnyServerCall) {
    {
        // An empty name is refused by the client itself, hence EFIBClientError and not the
        // server's error class.
        Components c("");
        EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.AdDataBase.Open(); }), "Database name is missing.");
    }
    // Three different failures must end in the same message. The C library does load, so in the
    // last case it is the lookup of the client functions that fails.
    const struct {
        const char* name;
        std::string library;
    } libraries[] = {
        {"a library that is not there", "nosuch.so"},
        {"a path that is not there", "/nowhere/libfbclient.so.2"},
        {"a library that loads, but lacks the client functions", "libc.so.6"},
    };
    for (const auto& k : libraries) {
        Components c(database_);
        c.AdDataBase.LibraryName = k.library;
        // The blank after the library name belongs to the message: "Can't load library nosuch.so
        // ".
        EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.AdDataBase.Open(); }), "Can't load library " + k.library + " ")
            << k.name;
        EXPECT_FALSE(c.AdDataBase.Connected()) << k.name;
    }
}

TEST_F(Connection, ANameLongerThanTheAttachCarriesIsRefusedBeforeTheAttach) {
    const std::string server = testdb::Host() + ":";
    // Makes a name of exactly size bytes, host and colon included. The size must not be below the
    // length of that prefix, or the unsigned subtraction wraps around.
    const auto named = [&](std::size_t size) { return server + std::string(size - server.size(), 'x'); };
    struct Case {
        const char* name;
        std::string databaseName;
    };
    // The attach takes the length as a signed 16-bit number. 32768 would turn negative, 65536
    // would become 0, and the 65537 bytes of the last case would become 1, which leaves the name
    // "h".
    const Case refused[] = {
        {"one byte past a short", named(32768)},
        {"a length that wraps to 0", named(65536)},
        {"a length that wraps to 1, the name's first letter", "h" + std::string(65536, 'x')},
    };
    for (const Case& k : refused) {
        Components c(k.databaseName);
        EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.AdDataBase.Open(); }),
                  "Form1.AdDataBase: The database name is longer than 32767 bytes")
            << k.name;
        EXPECT_FALSE(c.AdDataBase.Connected()) << k.name;
    }

    // The longest name that the attach carries reaches the server whole,
    // which tries to open a file of that name.
    Components c(named(32767));
    const auto e = ErrorOf<EFIBInterBaseError>([&] { c.AdDataBase.Open(); });
    ASSERT_TRUE(e) << "connected";
    ExpectServerErrorShape(e->Message(), "Form1.AdDataBase");
    // An I/O error comes from the server's attempt to open the file, which shows that the client
    // let the name through. The text is cut for the output, since it may carry the long name.
    EXPECT_TRUE(e->Holds(isc_io_error)) << e->Message().substr(0, 200);
    EXPECT_FALSE(c.AdDataBase.Connected());
}

TEST_F(Connection, TheDatabaseNameChangesOnlyWhileDisconnected) {
    Components c(database_);
    // While disconnected the name is stored without any attempt to reach it; "other" need not be a
    // real host.
    c.AdDataBase.SetDBName("other:name");
    EXPECT_EQ(c.AdDataBase.DBName(), "other:name");
    c.AdDataBase.SetDBName(database_);
    c.AdDataBase.Open();
    c.AdDataBase.SetDBName(database_);  // the same name: nothing
    EXPECT_TRUE(c.AdDataBase.Connected());
    // The refusal must come before anything changes: the name stays the old one and the connection
    // stays open, as the next two checks show.
    EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.AdDataBase.SetDBName(database_ + "x"); }),
              "Cannot perform operation -- DB is currently open.");
    EXPECT_EQ(c.AdDataBase.DBName(), database_);
    EXPECT_TRUE(c.AdDataBase.Connected());
}

TEST_F(Connection, SetSQLDialectRefusesDialectsBelowOne) {
    Components c(database_);
    for (int dialect : {0, -1}) {
        EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.AdDataBase.SetSQLDialect(dialect); }), "SQL Dialect invalid")
            << dialect;
    }
    // The 3 was there before the loop, so neither refused value got through.
    EXPECT_EQ(c.AdDataBase.SQLDialect(), 3);
    c.AdDataBase.SetSQLDialect(1);
    EXPECT_EQ(c.AdDataBase.SQLDialect(), 1);
}

// A dialect-1 database, made by isql-fb directly.
std::string CreateDialect1Database() {
    const std::string file = testdb::Root() + "/fib_dialect1.fdb";
    // A file left by an earlier run would make "create database" fail. That there may be none is
    // fine, so the result is not looked at.
    std::remove(file.c_str());
    const std::string database = testdb::Host() + ":" + file;
    const std::string script = testdb::Root() + "/fib_dialect1.sql";
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before isql reads it. The dialect has to be set before "create database", because the
    // new database takes it over.
    std::ofstream(script) << "set sql dialect 1;\ncreate database '" << database << "' user 'SYSDBA' password '"
                          << testdb::Password() << "' default character set WIN1251;\n"
                          << "create table t (d date);\ninsert into t values ('2024-05-03 10:11:12');\ncommit;\n";
    // Both variables are emptied so that the user and password in the script are the ones that
    // count. With -b isql stops at the first error and returns a non-zero code, which the next
    // line checks.
    const std::string command = "ISC_USER= ISC_PASSWORD= isql-fb -q -b -i '" + script + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // EXPECT does not leave the function, so the script, which holds the password, is removed
    // after a failed run too.
    std::remove(script.c_str());
    return database;
}

TEST_F(Connection, ADialectOneDatabaseLowersTheDialectAndItsStatementsRunInIt) {
    const std::string dialect1 = CreateDialect1Database();
    Components c(dialect1);
    c.AdDataBase.Open();
    // Nothing set the dialect here; the connect itself brought it down to that of the database.
    EXPECT_EQ(c.AdDataBase.SQLDialect(), 1);
    // In dialect 1 a DATE holds the time of day too, and "x" is a text.
    EXPECT_EQ(c.Value("select extract(hour from d) from t"), "10");
    EXPECT_EQ(c.Value("select \"x\" from rdb$database"), "x");
    c.AdTransaction.SetActive(false);
    c.AdDataBase.Close();

    // A dialect-3 database leaves a lower setting alone.
    Components three(database_);
    // Set before the connect: with 1 here and 3 in the database, the lower one must win.
    three.AdDataBase.SetSQLDialect(1);
    three.AdDataBase.Open();
    EXPECT_EQ(three.AdDataBase.SQLDialect(), 1);
}

TEST_F(Connection, ADisconnectAfterTheServerDroppedTheAttachmentRaisesNothing) {
    Components c(database_);
    c.AdDataBase.Open();
    c.SelectDataSet.SetSelectSQL("select current_connection as id from rdb$database");
    c.SelectDataSet.Open();
    // The server's number for this attachment, which the other session needs to end it.
    const std::string id = c.SelectDataSet.FieldByName("id").AsString();
    // Leaves as much open as possible for the Close below: an active transaction with an
    // uncommitted insert, an open cursor and a prepared statement.
    c.OperQuery.SetSQLText("insert into clients values (77, 'pending')");
    c.OperQuery.ExecQuery();
    ASSERT_TRUE(c.OperQuery.Prepared());

    // Deleting its row in mon$attachments makes the server end an attachment. It is done from a
    // session of its own, behind the back of the components.
    testdb::Isql(database_, "delete from mon$attachments where mon$attachment_id = " + id + ";\ncommit;\n");

    // The attachment is gone, so the server can no longer confirm the end of the transaction or
    // the release of the statements. Close must bring all components back to the inactive state
    // regardless.
    EXPECT_NO_THROW(c.AdDataBase.Close());
    EXPECT_FALSE(c.AdDataBase.Connected());
    EXPECT_FALSE(c.AdTransaction.Active());
    EXPECT_FALSE(c.SelectDataSet.Active());
    EXPECT_FALSE(c.OperQuery.Prepared());
    // Asked from another session: the uncommitted insert went with its attachment.
    EXPECT_TRUE(testdb::Query(database_, "select id from clients where id = 77").empty());

    // The same components connect again.
    c.AdDataBase.Open();
    EXPECT_EQ(c.Value("select count(*) from clients where id = 77"), "0");
}

TEST_F(Connection, DisconnectEndsTheTransactionWithItsTimeoutActionAndReleasesStatements) {
    struct Case {
        const char* name;
        TTransactionAction action;
        // How many rows with the case's id another session finds after the disconnect.
        std::size_t rowsKept;
    };
    // A disconnect leaves no transaction that could be retained, so the two retaining actions must
    // end in the same way as the plain ones.
    const Case cases[] = {
        {"rollback: the insert is gone", TARollback, 0},
        {"commit: the insert stays", TACommit, 1},
        {"commit retaining: the insert stays", TACommitRetaining, 1},
        {"rollback retaining: the insert is gone", TARollbackRetaining, 0},
    };
    int id = 100;
    for (const Case& k : cases) {
        Components c(database_);
        c.AdTransaction.TimeoutAction = k.action;
        c.AdDataBase.Open();
        // The id is raised before use, so the cases insert 101 to 104. Rows 102 and 103 are
        // committed and stay, hence a new id for each case.
        c.Exec("insert into clients values (" + std::to_string(++id) + ", 'by timeout action')");
        c.SelectDataSet.SetSelectSQL("select id from clients");
        c.SelectDataSet.Open();
        c.AdDataBase.Close();
        EXPECT_FALSE(c.AdTransaction.Active());
        EXPECT_FALSE(c.SelectDataSet.Active());
        EXPECT_FALSE(c.OperQuery.Prepared());
        EXPECT_FALSE(c.SelectDataSet.SelectQuery.Prepared());
        // Runs over a separate attachment, which sees committed rows only; the components' own
        // view would not tell the outcomes apart.
        EXPECT_EQ(testdb::Query(database_, "select id from clients where id = " + std::to_string(id)).size(),
                  k.rowsKept)
            << k.name;
    }
}

TEST_F(Connection, DestroyingTheComponentsRollsBackAndDetaches) {
    {
        // There is no Close in this block: the destructors at its end have to finish the
        // transaction and detach.
        Components c(database_);
        c.AdDataBase.Open();
        c.Exec("insert into clients values (200, 'never committed')");
    }
    EXPECT_TRUE(testdb::Query(database_, "select id from clients where id = 200").empty());
    // Only isql's own attachment is left.
    EXPECT_EQ(*testdb::Query(database_, "select count(*) as n from mon$attachments"
                                        " where mon$remote_protocol is not null")
                   .at(0)
                   .at("N"),
              "1");
}

}  // namespace
