// The transaction on the test server: its parameters, its checks, the
// commit that keeps it open, its end, and its meeting with another
// connection's uncommitted change.
#include <gtest/gtest.h>

#include <ibase.h>

#include "platform/fib/FIBErrors.h"
#include "tests/db/FibComponents.h"
#include "tests/support/ErrorMessage.h"

namespace {

using fibtest::Components;
using testerror::ErrorOf;
using testerror::MessageOf;

// The tests run TpFIBTransaction against a real database whose three client rows are created once
// and shared by the suite. Each test builds its own Components on that database and opens the
// connection before any transaction can start. Results are read twice over: through the
// components, which see their own pending work, and through testdb::Query, which gets nothing but
// the database name and so shows what was really committed. Since rows outlive a test, one that
// commits a row has to delete it again, or the others no longer find just ids 1 to 3.
class Transaction : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = testdb::CreateDatabase("fib_transaction",
                                           "insert into clients values (1, 'one');\n"
                                           "insert into clients values (2, 'two');\n"
                                           "insert into clients values (3, 'three');\n");
    }
    // Static because SetUpTestSuite runs before any fixture object exists; the test bodies then
    // only read it.
    static std::string database_;
};
std::string Transaction::database_;

TEST_F(Transaction, StartSetsTheReadCommittedLinesAndRunsWithThem) {
    Components c(database_);
    // Two lines that are not among the four expected below, so the comparison after the start
    // proves that the start replaces the list and does not add to it.
    c.AdTransaction.TRParams = {"read", "concurrency"};
    c.AdDataBase.Open();
    c.AdTransaction.StartTransaction();
    EXPECT_TRUE(c.AdTransaction.Active());
    EXPECT_EQ(c.AdTransaction.TRParams,
              (std::vector<std::string>{"write", "isc_tpb_nowait", "rec_version", "read_committed"}));
    // The server's view of it: read committed with record versions (2),
    // read-write, no wait (a lock time-out of 0).
    EXPECT_EQ(c.Value("select mon$isolation_mode from mon$transactions"
                      " where mon$transaction_id = current_transaction"),
              "2");
    EXPECT_EQ(c.Value("select mon$read_only from mon$transactions where mon$transaction_id = current_transaction"),
              "0");
    EXPECT_EQ(c.Value("select mon$lock_timeout from mon$transactions where mon$transaction_id = current_transaction"),
              "0");
    c.AdTransaction.StartTransaction();  // active: nothing
    EXPECT_TRUE(c.AdTransaction.Active());
}

TEST_F(Transaction, ChecksNameTheComponentsAndCallNoServer) {
    Components c(database_);
    // Tried before Open on purpose: the call is made on the transaction, but the message has to
    // name the database component, as that is what is not ready.
    EXPECT_EQ(MessageOf<EFIBClientError>([&] { c.AdTransaction.StartTransaction(); }),
              "Form1.AdDataBase: Cannot perform operation -- DB is not open.");
    // With the connection open, the errors below can only come from the transaction's own state.
    c.AdDataBase.Open();
    // Pointers to members let one loop put the four ways to end a transaction through the same
    // check.
    const struct {
        const char* name;
        void (TpFIBTransaction::*end)();
    } ends[] = {
        {"Commit", &TpFIBTransaction::Commit},
        {"CommitRetaining", &TpFIBTransaction::CommitRetaining},
        {"Rollback", &TpFIBTransaction::Rollback},
        {"RollbackRetaining", &TpFIBTransaction::RollbackRetaining},
    };
    for (const auto& k : ends) {
        EXPECT_EQ(MessageOf<EFIBClientError>([&] { (c.AdTransaction.*k.end)(); }),
                  "Form1.AdTransaction :Transaction is not active.")
            << k.name;
    }
    EXPECT_NO_THROW(c.AdTransaction.SetActive(false));  // the end of an inactive one: nothing
}

TEST_F(Transaction, CommitRetainingKeepsTheDataSetsRowsAndPositionAndMakesWorkPermanent) {
    Components c(database_);
    c.AdDataBase.Open();
    c.AdTransaction.StartTransaction();
    // The limit on id keeps the row inserted below out of this set, so its count of 3 does not
    // depend on that insert.
    c.SelectDataSet.SetSelectSQL("select id, name from clients where id <= 3 order by id");
    c.SelectDataSet.Open();
    // All three rows are fetched before the commit; First and Next then make id 2 the current row,
    // the position that has to survive.
    c.SelectDataSet.FetchAll();
    c.SelectDataSet.First();
    c.SelectDataSet.Next();
    const unsigned handle = c.AdTransaction.Handle();

    c.Exec("insert into clients values (10, 'ten')");
    c.AdTransaction.CommitRetaining();
    c.AdTransaction.CommitRetaining();  // nothing pending: nothing changes

    EXPECT_TRUE(c.AdTransaction.Active());
    // An equal handle shows that the transaction went on, rather than being ended and replaced by
    // a new one.
    EXPECT_EQ(c.AdTransaction.Handle(), handle);
    EXPECT_TRUE(c.SelectDataSet.Active());
    EXPECT_EQ(c.SelectDataSet.RecordCount(), 3);
    EXPECT_EQ(c.SelectDataSet.FieldByName("name").AsString(), "two");
    c.SelectDataSet.Next();
    EXPECT_EQ(c.SelectDataSet.FieldByName("id").AsInteger(), 3);
    c.SelectDataSet.Next();
    EXPECT_TRUE(c.SelectDataSet.Eof());
    EXPECT_EQ(testdb::Query(database_, "select name from clients where id = 10").size(), 1u);

    // A select whose rows are not all fetched keeps its cursor too.
    c.updatedset.SetSelectSQL("select id from clients order by id");
    // Nothing fetches the rest here, so the commit meets a cursor still in use. From id 1 the two
    // Next calls reach id 3; the table then holds 1, 2, 3 and 10, so a RecordCount of 3 counts the
    // rows fetched so far, not the rows selected.
    c.updatedset.Open();
    c.AdTransaction.CommitRetaining();
    c.updatedset.Next();
    c.updatedset.Next();
    EXPECT_EQ(c.updatedset.FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(c.updatedset.RecordCount(), 3);
    c.Exec("delete from clients where id = 10");
    // The delete is only pending until this commit; without it row 10 would stay for the other
    // tests.
    c.AdTransaction.CommitRetaining();
}

TEST_F(Transaction, TheEndClosesTheDataSetsAndUndoesUncommittedWork) {
    Components c(database_);
    c.AdDataBase.Open();
    c.SelectDataSet.SetSelectSQL("select id from clients");
    c.SelectDataSet.Open();
    c.updatedset.SetSelectSQL("select id from clients");
    c.updatedset.Open();
    c.Exec("insert into clients values (20, 'undone')");
    // The insert of row 20 is still pending here, and this way of ending undoes it, unlike Commit.
    c.AdTransaction.SetActive(false);

    EXPECT_FALSE(c.AdTransaction.Active());
    EXPECT_FALSE(c.SelectDataSet.Active());
    EXPECT_FALSE(c.updatedset.Active());
    EXPECT_TRUE(c.SelectDataSet.Eof());
    EXPECT_EQ(c.SelectDataSet.RecordCount(), 0);
    EXPECT_TRUE(c.OperQuery.Prepared());  // prepared statements stay prepared
    EXPECT_TRUE(testdb::Query(database_, "select id from clients where id = 20").empty());

    // The statement runs again in the next transaction, prepared as it was.
    c.OperQuery.ExecQuery();
    // Commit raises on an inactive transaction, so passing here also shows that ExecQuery started
    // a new one by itself.
    c.AdTransaction.Commit();
    EXPECT_EQ(testdb::Query(database_, "select id from clients where id = 20").size(), 1u);
    testdb::Isql(database_, "delete from clients where id = 20; commit;");
}

TEST_F(Transaction, AChangeConflictingWithAnotherConnectionsUncommittedChangeFailsAtOnce) {
    // Two sets of components on one database give two connections, each with a transaction of its
    // own.
    Components first(database_);
    Components second(database_);
    first.AdDataBase.Open();
    second.AdDataBase.Open();
    first.Exec("update clients set name = 'first' where id = 1");
    const auto e = ErrorOf<EFIBInterBaseError>([&] { second.Exec("update clients set name = 'second' where id = 1"); });
    // Stops the test when nothing was raised, as the lines below dereference e.
    ASSERT_TRUE(e) << "no conflict";
    // rfind with position 0 tests for a prefix: only the component's name is fixed, the server's
    // own text after it is not compared.
    EXPECT_EQ(e->Message().rfind("Form1.OperQuery:\r\n", 0), 0u);
    EXPECT_TRUE(e->Holds(isc_update_conflict)) << e->Message();
    EXPECT_EQ(e->SQLCode(), -913);
    // The failed statement leaves the transaction active, its work pending.
    EXPECT_TRUE(second.AdTransaction.Active());
    // Undoing the first change frees row 1, so the same update now passes in the second
    // transaction, which the failure left usable. That one is undone too, and the name is "one"
    // again.
    first.AdTransaction.SetActive(false);
    second.Exec("update clients set name = 'second' where id = 1");
    second.AdTransaction.SetActive(false);
    EXPECT_EQ(testdb::Query(database_, "select name from clients where id = 1").at(0).at("NAME"), "one");
}

TEST_F(Transaction, DestroyingAnActiveTransactionEndsItWithItsTimeoutAction) {
    Components c(database_);
    c.AdDataBase.Open();
    {
        TpFIBTransaction committing(&c.Form1, "Committing");
        committing.SetDefaultDatabase(&c.AdDataBase);
        committing.TimeoutAction = TACommitRetaining;  // counts as a commit at the forced end
        // Declared after the transaction and so destroyed before it: the transaction is still
        // active, with the insert pending, when its own destructor runs.
        TpFIBQuery query(&c.Form1, "Query");
        query.SetDatabase(&c.AdDataBase);
        query.SetTransaction(&committing);
        // Nothing here calls StartTransaction; this option makes ExecQuery start it.
        query.qoStartTransaction = true;
        query.SetSQLText("insert into clients values (30, 'kept')");
        query.ExecQuery();
    }
    EXPECT_EQ(testdb::Query(database_, "select id from clients where id = 30").size(), 1u);
    testdb::Isql(database_, "delete from clients where id = 30; commit;");
}

}  // namespace
