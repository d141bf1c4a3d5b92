// The statement executor on the test server: its checks, the start option,
// a COMMIT or ROLLBACK it executes, server errors under its name, the
// release of a statement when the text changes, and texts that reach the
// server byte for byte.
#include <gtest/gtest.h>

#include <ibase.h>

#include "platform/fib/FIBErrors.h"
#include "tests/db/FibComponents.h"
#include "tests/support/ErrorMessage.h"

namespace {

using fibtest::Components;
using testerror::ErrorOf;
using testerror::MessageOf;

// Runs statements through OperQuery and the data sets and checks their effects from outside,
// through testdb::Query, whose own connection sees only committed rows. The database is made once
// and shared by the suite's tests, so a test that commits rows into doomed deletes them again,
// because others expect that table to be empty or count all of it. Components are built anew in
// each test, which keeps connection and transaction state from leaking between tests.
class Query : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = testdb::CreateDatabase("fib_query", "create table doomed (x integer);\n"
                                                        "create table texts (id integer, t varchar(50));\n");
    }
    static std::string database_;
};
std::string Query::database_;

// The checks run in a fixed order: the connection, then the transaction, then the text. Each is
// reached by first satisfying the one before it.
TEST_F(Query, ClientChecksBeforeThePrepare) {
    Components c(database_);
    c.OperQuery.SetSQLText("select 1 from rdb$database");
    EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.OperQuery.ExecQuery(); }),
              "Form1.AdDataBase: Cannot perform operation -- DB is not open.");
    c.AdDataBase.Open();
    // With the option off nothing starts the transaction for the statement, and the failed call
    // must not have started it either.
    c.OperQuery.qoStartTransaction = false;
    EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.OperQuery.ExecQuery(); }),
              "Form1.AdTransaction :Transaction is not active.");
    EXPECT_FALSE(c.AdTransaction.Active());
    c.OperQuery.qoStartTransaction = true;
    // A text of nothing but blanks and control characters counts as empty. The last entry gives
    // its length of 3, because the NUL would otherwise end the string at once.
    const struct {
        const char* name;
        std::string text;
    } blanks[] = {
        {"no text", std::string()},
        {"blanks", std::string("   ")},
        {"line breaks and a tab", std::string("\r\n\t ")},
        {"a NUL and a control character", std::string("\0 \x1f", 3)},
    };
    for (const auto& blank : blanks) {
        c.OperQuery.SetSQLText(blank.text);
        EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.OperQuery.ExecQuery(); }),
                  "Can't Prepare , because  query is empty")
            << blank.name;
    }
}

TEST_F(Query, TheStartOptionStartsTheTransactionAndNothingIsCommitted) {
    Components c(database_);
    c.AdDataBase.Open();
    c.Exec("insert into doomed values (1)");
    EXPECT_TRUE(c.AdTransaction.Active());
    EXPECT_TRUE(c.OperQuery.Prepared());
    // The insert has run, but another connection sees no row, which shows that executing does not
    // commit.
    EXPECT_TRUE(testdb::Query(database_, "select x from doomed").empty());
    c.AdTransaction.SetActive(false);
}

TEST_F(Query, AnExecutedCommitOrRollbackEndsTheTransactionItRanIn) {
    // Each round has its own value, so a row left by one cannot satisfy the other's count: 71 is
    // still there after the commit, 72 is gone after the rollback.
    const struct {
        const char* statement;
        int value;
        std::size_t rowsKept;
    } ends[] = {{"commit", 71, 1}, {"rollback", 72, 0}};
    for (const auto& k : ends) {
        SCOPED_TRACE(k.statement);
        const std::string value = std::to_string(k.value);
        Components c(database_);
        c.AdDataBase.Open();
        c.Exec("insert into doomed values (" + value + ")");
        // The ending goes through the executor and not through AdTransaction, which still has to
        // learn that its server transaction is over. Otherwise it would report itself active with
        // a dead handle.
        c.Exec(k.statement);
        EXPECT_FALSE(c.AdTransaction.Active());
        EXPECT_EQ(c.AdTransaction.Handle(), 0u);
        EXPECT_EQ(testdb::Query(database_, "select x from doomed where x = " + value).size(), k.rowsKept);
        c.AdTransaction.StartTransaction();  // a new one, on the same connection
        EXPECT_TRUE(c.AdTransaction.Active());
        c.AdTransaction.Rollback();
        testdb::Isql(database_, "delete from doomed where x = " + value + ";\ncommit;\n");
    }
}

TEST_F(Query, ServerErrorsComeUnderTheStatementsFullNameAndLeaveTheTransactionActive) {
    Components c(database_);
    c.AdDataBase.Open();
    // A good insert comes first, so the end of the test can show that the failures after it did
    // not cost the transaction its work.
    c.Exec("insert into doomed values (5)");

    c.OperQuery.SetSQLText("selec 1 from rdb$database");
    const auto e = ErrorOf<EFIBInterBaseError>([&] { c.OperQuery.ExecQuery(); });
    // Stops here if nothing was raised, since the lines below read the error.
    ASSERT_TRUE(e) << "executed";
    EXPECT_EQ(e->SQLCode(), -104);
    EXPECT_TRUE(e->Holds(isc_dsql_token_unk_err));
    EXPECT_FALSE(e->Holds(isc_dsql_relation_err));
    // The SQL message, then each line with its full stop and CR LF.
    EXPECT_EQ(e->Message().rfind("Form1.OperQuery:\r\nInvalid token.Dynamic SQL Error.\r\n", 0), 0u) << e->Message();
    EXPECT_NE(e->Message().find("\r\nToken unknown - line 1, column 1.\r\nselec.\r\n"), std::string::npos)
        << e->Message();
    EXPECT_FALSE(c.OperQuery.Prepared());

    // The data set's own statements have names of their own.
    struct Case {
        const char* name;
        TpFIBQuery* query;
        const char* prefix;
    };
    // These executors belong to updatedset and work on the database and transaction given to it,
    // so they need no setting up here.
    const Case statements[] = {
        {"the insert statement", &c.updatedset.InsertQuery, "Form1.updatedset.InsertQuery:\r\n"},
        {"the update statement", &c.updatedset.UpdateQuery, "Form1.updatedset.UpdateQuery:\r\n"},
    };
    for (const Case& k : statements) {
        SCOPED_TRACE(k.name);
        // The server turns an unquoted name into upper case, hence NOSUCHTABLE in the expected
        // text.
        k.query->SetSQLText("update nosuchtable set x = 1");
        const std::string message = MessageOf<EFIBInterBaseError>([&] { k.query->ExecQuery(); });
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the prefix.
        EXPECT_EQ(message.rfind(k.prefix, 0), 0u) << message;
        EXPECT_NE(message.find("Table unknown.\r\nNOSUCHTABLE.\r\n"), std::string::npos) << message;
    }
    c.updatedset.SetSelectSQL("select nosuchcolumn from doomed");
    EXPECT_EQ(MessageOf<EFIBInterBaseError>([&] { c.updatedset.Open(); }).rfind("Form1.updatedset.SelectQuery:\r\n", 0),
              0u);

    EXPECT_TRUE(c.AdTransaction.Active());
    // Four statements have failed by now. The row inserted before them is still pending, and this
    // commit makes it visible to the other connection.
    c.AdTransaction.CommitRetaining();
    EXPECT_EQ(testdb::Query(database_, "select x from doomed").size(), 1u);
    testdb::Isql(database_, "delete from doomed; commit;");
}

TEST_F(Query, APreparedStatementIsReleasedWhenItsTextChangesOrItsExecutorGoes) {
    Components c(database_);
    c.AdDataBase.Open();
    // Asked over the connection under test, so the number identifies this attachment in the
    // server's list.
    const std::string id = c.Value("select current_connection from rdb$database");
    // The server's list of the attachment's statements, read by another one.
    const auto held = [&](const std::string& start) {
        return *testdb::Query(database_, "select count(*) as n from mon$statements where mon$attachment_id = " + id +
                                             " and mon$sql_text starting with '" + start + "'")
                    .at(0)
                    .at("N");
    };
    c.Exec("select 12345 from rdb$database");
    EXPECT_EQ(held("select 12345"), "1");
    c.OperQuery.SetSQLText("select 12345 from rdb$database");  // even the same text
    EXPECT_FALSE(c.OperQuery.Prepared());
    EXPECT_EQ(held("select 12345"), "0");

    {
        // The block ends the executor while the connection stays open, so the statement can
        // disappear only through the executor's own end.
        TpFIBQuery passing(&c.Form1, "Passing");
        passing.SetDatabase(&c.AdDataBase);
        passing.SetTransaction(&c.AdTransaction);
        passing.SetSQLText("select 23456 from rdb$database");
        passing.ExecQuery();
        EXPECT_EQ(held("select 23456"), "1");
    }
    EXPECT_EQ(held("select 23456"), "0");
}

TEST_F(Query, TheTextReachesTheServerByteForByte) {
    struct Case {
        const char* name;
        int id;
        std::string literal;
    };
    // Texts with a NUL are built with an explicit length. None holds an apostrophe, so they can
    // stand between the quotes of the insert as they are.
    const Case cases[] = {
        {"a lone CR", 1, "a\rb"},
        {"a lone LF", 2, "a\nb"},
        {"CR LF", 3, "a\r\nb"},
        {"a NUL", 4, std::string("a\0b", 3)},
        {"all of it, with Cyrillic bytes of WIN1251", 5, std::string("\r\0\n\xe4\xe0", 5)},
    };
    Components c(database_);
    c.AdDataBase.Open();
    for (const Case& k : cases) c.Exec("insert into texts values (" + std::to_string(k.id) + ", '" + k.literal + "')");
    // The check below reads over another connection, which would not see uncommitted rows.
    c.AdTransaction.Commit();

    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // isql sees the bytes one by one.
        std::string select = "select octet_length(t) as n";
        // SQL counts positions from 1, so the string's byte i is column B(i+1). For "a", CR, "b"
        // the row reads N 3, B1 97, B2 13, B3 98.
        for (std::size_t i = 1; i <= k.literal.size(); ++i)
            select += ", ascii_val(substring(t from " + std::to_string(i) + " for 1)) as b" + std::to_string(i);
        const auto rows = testdb::Query(database_, select + " from texts where id = " + std::to_string(k.id));
        ASSERT_EQ(rows.size(), 1u) << k.id;
        EXPECT_EQ(*rows[0].at("N"), std::to_string(k.literal.size())) << k.id;
        // The cast keeps bytes above 127 positive: 0xE4 must compare as 228, not as -28.
        for (std::size_t i = 0; i < k.literal.size(); ++i)
            EXPECT_EQ(*rows[0].at("B" + std::to_string(i + 1)),
                      std::to_string(static_cast<unsigned char>(k.literal[i])))
                << k.id << " byte " << i;
        // And so does the data set that reads it back.
        c.updatedset.Close();
        c.updatedset.SetSelectSQL("select t from texts where id = " + std::to_string(k.id));
        c.updatedset.Open();
        // Trimming is off so that the comparison is with the stored bytes.
        c.updatedset.poTrimCharFields = false;
        EXPECT_EQ(c.updatedset.FieldByName("t").AsString(), k.literal) << k.id;
    }
}

}  // namespace
