// Whole runs of the month transfer through the window's PprToPr, against the
// private server's alias database, with the clock seam.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/fib/FIBErrors.h"
#include "platform/fib/TpFIBDatabase.h"
#include "platform/fib/TpFIBQuery.h"
#include "platform/fib/TpFIBTransaction.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Forms.h"
#include "resources/TFORM1.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/TestDatabase.h"
#include "transfer/Unit1.h"

namespace fs = std::filesystem;

namespace {

// The tests seed the alias database, call PprToPr on a fresh form and then read the tables, the
// log tmp.txt and the state of the form's components. As they show, a run takes the unsold
// confirmations whose period lies in the current month and handles them one at a time: the
// billboard's number goes to the log first, then the sale, the confirmation's sold state and the
// billboard's yearly row are written together. SetUp must have fixed the day, the formats, the
// working directory and the password before a run starts. The main function supplies the
// application object and a private settings directory.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A second connection of our own, holding an uncommitted change.
struct OtherConnection {
    // Declared before the transaction and the query that point to it, so it is destroyed after
    // them.
    TpFIBDatabase db;
    TpFIBTransaction tr;
    TpFIBQuery q;
    OtherConnection() {
        db.SetDBName(testdb::AliasDatabase());
        db.DBParams = {"lc_ctype=WIN1251", "user_name=sysdba", "password=" + testdb::Password()};
        db.SaveAliasParamsAfterConnect = false;
        tr.SetDefaultDatabase(&db);
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
        db.Open();
        // Started by hand and left open: the locks of whatever Exec changes last until the test
        // rolls back.
        tr.StartTransaction();
    }
    void Exec(const std::string& sql) {
        q.SetSQLText(sql);
        q.ExecQuery();
    }
};

}  // namespace

// Each test gets empty tables, a directory with an empty log, a fixed day and a new form. The
// tables are cleared at the start and not at the end, so a test does not depend on how the one
// before it finished.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = testdb::AliasDatabase();
        testdb::ClearTables(db_);
        // The format settings are global to the process, so they are kept here and put back in
        // TearDown.
        savedSettings_ = FormatSettings;
        FormatSettings.ShortDateFormat = "dd.MM.yyyy";
        FormatSettings.DateSeparator = '.';
        FormatSettings.DecimalSeparator = ',';
        // The usual day of these tests, 15 March 2005, makes the month run from 01.03.2005 to
        // 31.03.2005.
        SetToday({2005, 3, 15});

        // The process number keeps two runs of the tests on one machine out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("run-test-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        savedCwd_ = fs::current_path();
        // The run opens tmp.txt by its bare name, so the current directory decides which file it
        // writes.
        fs::current_path(dir_);
        // The log has to exist beforehand: the run appends to it, and a file that is not there
        // stops the run with error 2.
        std::ofstream(dir_ / "tmp.txt", std::ios::binary).close();

        form_ = std::make_unique<TForm1>(Application);
        LoadTFORM1(*form_);
        form_->LabeledEdit1.SetText(testdb::Host());
        // The installation's password, which the description takes from the
        // settings store, is the private server's.
        auto& params = form_->AdDataBase.DBParams;
        // The old entry is removed before the new one is added, so the list never holds two
        // passwords.
        std::erase_if(params, [](const std::string& l) { return l.rfind("password=", 0) == 0; });
        params.push_back("password=" + testdb::Password());
    }

    void TearDown() override {
        // The form goes first, while the directory and the formats it worked with are still in
        // place.
        form_.reset();
        // The process leaves the directory before it is deleted, so it is not left standing in one
        // that no longer exists.
        fs::current_path(savedCwd_);
        fs::remove_all(dir_);
        FormatSettings = savedSettings_;
        // Replaces the test's clock. The one in the midnight test refers to a local counter, which
        // is gone by now, so it must not be read again.
        SetDateSourceForTesting({});
    }

    void SetToday(TDate day) {
        // The day is captured by value because the source outlives this call.
        SetDateSourceForTesting([day] { return day; });
    }

    // The commit is added here, since the run reads over its own connection and would not see the
    // rows otherwise. The text passed in must end its last statement with a semicolon.
    void Seed(const std::string& sql) { testdb::Isql(db_, sql + "\ncommit;"); }

    // Managers 4 and 5, clients 12 and 13, billboards 17 and 18, discount 3.
    void SeedPeople() {
        // Billboard 17 costs 1500, with 900 for its seller 2. Billboard 18 costs 700.25 and has no
        // seller, for the cases where that number must stay null.
        Seed("insert into managers values (4, 'Manager One');"
             "insert into managers values (5, 'Manager Two');"
             "insert into clients values (12, 'Client One');"
             "insert into clients values (13, 'Client Two');"
             "insert into billboards values (17, 1500, 900, 2);"
             "insert into billboards values (18, 700.25, 300, null);"
             "insert into discount values (3, 'Loyalty');");
    }

    // A confirmation of `bill` for client 12 and manager 4.
    void SeedConfirmation(int id, int bill, const std::string& from, const std::string& to,
                          const std::string& discount = "null") {
        // The discount is put into the statement as text without quotes, so its default becomes an
        // SQL null and "3" becomes a number.
        Seed("insert into condition (id, id_bill, pr, id_cl_pr, date_pr, date_pr_e, ppr_s, ppr_e,"
             " id_man_pr, real_cost_pr, id_discount_pr, saled) values (" +
             std::to_string(id) + ", " + std::to_string(bill) + ", 1, 12, '01.02.2005', '10.02.2005', '" +
             from + "', '" + to + "', 4, 1350.5, " + discount + ", 0);");
    }

    std::vector<testdb::Row> Rows(const std::string& select) { return testdb::Query(db_, select); }
    std::string Log() { return ReadFile(dir_ / "tmp.txt"); }
    // Gives one entry for each sale, so a confirmation sold twice would appear twice. An
    // attachment must have an ID_COND here, because the value is read without a check for null.
    std::vector<std::string> SoldConditions() {
        std::vector<std::string> ids;
        for (auto& r : Rows("select id_cond from attachments order by id")) ids.push_back(*r["ID_COND"]);
        return ids;
    }

    std::string db_;
    fs::path dir_;
    fs::path savedCwd_;
    TFormatSettings savedSettings_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(RunTest, TurnsTheWorkedExampleIntoASale) {
    SeedPeople();
    // The period fills the month exactly from its first day to its last, so both bounds are met
    // with equality.
    SeedConfirmation(230, 17, "01.03.2005", "31.03.2005", "3");

    form_->PprToPr();

    // The casts give the amounts a fixed four decimals as text: 1350.5 reads as "1350.5000".
    auto att = Rows("select id_client, id_bill, id_cond, id_man, man_name, cl_name,"
                    " cast(price_cost as numeric(18,4)) as price_cost,"
                    " cast(real_cost as numeric(18,4)) as real_cost,"
                    " cast(saler_cost as numeric(18,4)) as saler_cost, id_discount, discount_name,"
                    " date_s, ps_s, ps_e, id_saler, date_att from attachments");
    ASSERT_EQ(att.size(), 1u);
    // The names come from the managers and clients tables, the price and the seller's part from
    // the billboard, and the real cost from the confirmation. DATE_ATT is the day of the run.
    const testdb::Row expected = {
        {"ID_CLIENT", "12"}, {"ID_BILL", "17"}, {"ID_COND", "230"}, {"ID_MAN", "4"},
        {"MAN_NAME", "Manager One"}, {"CL_NAME", "Client One"}, {"PRICE_COST", "1500.0000"},
        {"REAL_COST", "1350.5000"}, {"SALER_COST", "900.0000"}, {"ID_DISCOUNT", "3"},
        {"DISCOUNT_NAME", "Loyalty"}, {"DATE_S", "2005-03-01"}, {"PS_S", "2005-03-01"},
        {"PS_E", "2005-03-31"}, {"ID_SALER", "2"}, {"DATE_ATT", "2005-03-15"}};
    EXPECT_EQ(att[0], expected);

    auto cond = Rows("select saled, pr, date_s, ps_s, ps_e, id_man_s, id_cl_s, date_pr, ppr_s, ppr_e,"
                     " id_man_pr, date_pr_e, id_cl_pr, id_bill,"
                     " cast(real_cost_pr as numeric(18,4)) as real_cost_pr, id_discount_pr"
                     " from condition where id = 230");
    ASSERT_EQ(cond.size(), 1u);
    // The client, the manager and the period move to the columns of the sale, and those of the
    // confirmation are emptied. The agreed cost and the discount stay where they were.
    const testdb::Row sold = {
        {"SALED", "1"}, {"PR", "0"}, {"DATE_S", "2005-03-01"}, {"PS_S", "2005-03-01"},
        {"PS_E", "2005-03-31"}, {"ID_MAN_S", "4"}, {"ID_CL_S", "12"}, {"DATE_PR", std::nullopt},
        {"PPR_S", std::nullopt}, {"PPR_E", std::nullopt}, {"ID_MAN_PR", std::nullopt},
        {"DATE_PR_E", std::nullopt}, {"ID_CL_PR", std::nullopt}, {"ID_BILL", "17"},
        {"REAL_COST_PR", "1350.5000"}, {"ID_DISCOUNT_PR", "3"}};
    EXPECT_EQ(cond[0], sold);

    auto status = Rows("select id_bill, y, c3, id_cond_3, c2, id_cond_2 from bill_cond");
    ASSERT_EQ(status.size(), 1u);
    // The month picks the column pair: in March the run sets C3 to 5 and ID_COND_3 to the
    // confirmation, and leaves the other months null.
    EXPECT_EQ(status[0], (testdb::Row{{"ID_BILL", "17"}, {"Y", "2005"}, {"C3", "5"}, {"ID_COND_3", "230"},
                                      {"C2", std::nullopt}, {"ID_COND_2", std::nullopt}}));
    // The log holds the billboard's number, 17, and not the confirmation's, 230.
    EXPECT_EQ(Log(), "17\r\n");

    // The run ends idle: everything closed, nothing held.
    EXPECT_FALSE(form_->AdDataBase.Connected());
    EXPECT_FALSE(form_->AdTransaction.Active());
    EXPECT_FALSE(form_->SelectDataSet.Active());
    // A log still held by the run would refuse this second opening with I/O error 32.
    TTextFile again;
    EXPECT_NO_THROW(again.Append("tmp.txt"));
}

TEST_F(RunTest, AMonthWithoutConfirmationsWritesNothing) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.02.2005", "28.02.2005");
    // The seeded text has no line end, so even an empty line added by the run would show.
    std::ofstream(dir_ / "tmp.txt", std::ios::binary) << "5\r\n9";

    form_->PprToPr();

    EXPECT_TRUE(Rows("select id from attachments").empty());
    EXPECT_TRUE(Rows("select id from bill_cond").empty());
    EXPECT_EQ(*Rows("select saled from condition")[0]["SALED"], "0");
    EXPECT_EQ(Log(), "5\r\n9");
    EXPECT_FALSE(form_->AdDataBase.Connected());
}

TEST_F(RunTest, SelectsOnlyPeriodsInsideTheMonth) {
    SeedPeople();
    // Both ends of the period are tested separately against the month, which is why the reversed
    // one, from 20 March back to 10 March, is selected. The February rows check the computed last
    // day: the 29th counts in 2024, while in 2023 the month ends on the 28th.
    const struct {
        const char* name;
        TDate today;
        const char* from;
        const char* to;
        bool selected;
    } cases[] = {
        {"starts a day early", {2005, 3, 15}, "28.02.2005", "31.03.2005", false},
        {"ends a day late", {2005, 3, 15}, "01.03.2005", "01.04.2005", false},
        {"one day", {2005, 3, 15}, "17.03.2005", "17.03.2005", true},
        {"reversed, inside", {2005, 3, 15}, "20.03.2005", "10.03.2005", true},
        {"the last day", {2005, 3, 15}, "31.03.2005", "31.03.2005", true},
        {"a past month", {2005, 3, 15}, "01.02.2005", "28.02.2005", false},
        {"leap February", {2024, 2, 29}, "01.02.2024", "29.02.2024", true},
        {"common February", {2023, 2, 1}, "01.02.2023", "28.02.2023", true},
        {"common February, ending a day late", {2023, 2, 1}, "01.02.2023", "01.03.2023", false},
    };
    // Raised before each use, so the nine cases get the confirmations 101 to 109.
    int id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.from + " - " + c.to);
        // Sales of an earlier case would be counted again here. The people and billboards stay, as
        // every case needs them.
        testdb::Isql(db_, "delete from attachments; delete from condition; delete from bill_cond; commit;");
        SetToday(c.today);
        SeedConfirmation(++id, 17, c.from, c.to);
        form_->PprToPr();
        EXPECT_EQ(SoldConditions().size(), c.selected ? 1u : 0u);
    }
}

TEST_F(RunTest, SkipsConfirmationsWhoseManagerClientOrBillboardIsMissing) {
    SeedPeople();
    // The first three confirmations each lack one partner and the fourth is complete. Its sale
    // shows that an incomplete row is passed over and does not stop the run.
    Seed("insert into condition (id, id_bill, id_cl_pr, ppr_s, ppr_e, id_man_pr) values"
         " (1, 17, 12, '01.03.2005', '31.03.2005', 99);"  // no such manager
         "insert into condition (id, id_bill, id_cl_pr, ppr_s, ppr_e, id_man_pr) values"
         " (2, 17, 99, '01.03.2005', '31.03.2005', 4);"  // no such client
         "insert into condition (id, id_bill, id_cl_pr, ppr_s, ppr_e, id_man_pr) values"
         " (3, 99, 12, '01.03.2005', '31.03.2005', 4);"  // no such billboard
         "insert into condition (id, id_bill, id_cl_pr, ppr_s, ppr_e, id_man_pr) values"
         " (4, 18, 13, '01.03.2005', '31.03.2005', 5);");
    form_->PprToPr();
    EXPECT_EQ(SoldConditions(), std::vector<std::string>{"4"});
    // A skipped confirmation leaves no line in the log either.
    EXPECT_EQ(Log(), "18\r\n");
}

TEST_F(RunTest, WritesTheDiscountOnlyWhenTheConfirmationHasOne) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005", "3");     // a discount
    SeedConfirmation(2, 17, "01.03.2005", "31.03.2005");          // none
    SeedConfirmation(3, 18, "01.03.2005", "31.03.2005", "77");    // no such discount row
    form_->PprToPr();
    // Sorted by confirmation, so rows 0, 1 and 2 below are the confirmations 1, 2 and 3.
    auto rows = Rows("select id_cond, id_discount, discount_name, id_saler,"
                     " cast(price_cost as numeric(18,4)) as price_cost from attachments order by id_cond");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["ID_DISCOUNT"], "3");
    EXPECT_EQ(rows[0]["DISCOUNT_NAME"], "Loyalty");
    EXPECT_EQ(rows[1]["ID_DISCOUNT"], std::nullopt);
    EXPECT_EQ(rows[1]["DISCOUNT_NAME"], std::nullopt);
    // An unknown discount does not hold up the sale, unlike an unknown manager or client: the
    // number 77 is carried over and only the name stays null.
    EXPECT_EQ(rows[2]["ID_DISCOUNT"], "77");
    EXPECT_EQ(rows[2]["DISCOUNT_NAME"], std::nullopt);
    // Billboard 18 has no seller: null, not an empty place.
    EXPECT_EQ(rows[2]["ID_SALER"], std::nullopt);
    EXPECT_EQ(rows[2]["PRICE_COST"], "700.2500");
    auto kept = Rows("select id_discount_pr from condition order by id");
    EXPECT_EQ(kept[1]["ID_DISCOUNT_PR"], std::nullopt);
    EXPECT_EQ(kept[2]["ID_DISCOUNT_PR"], "77");
}

TEST_F(RunTest, CarriesNamesUnchangedIntoTheSale) {
    // Quotes, trailing blanks, and Cyrillic in WIN1251 ("Клиент Ёж").
    const std::string cyrillic = "\xCA\xEB\xE8\xE5\xED\xF2 \xA8\xE6";
    // The doubled apostrophe is SQL's way of writing one. The manager's name ends in two blanks,
    // and the client's has two in front and three behind.
    Seed("insert into managers values (4, 'O''Neil  ');"
         "insert into clients values (12, '  " + cyrillic + "   ');"
         "insert into billboards values (17, null, null, 2);");
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005");
    form_->PprToPr();
    auto rows = Rows("select man_name, cl_name, price_cost, saler_cost from attachments");
    ASSERT_EQ(rows.size(), 1u);
    // Blanks at the end are dropped and those in front are kept. The apostrophe has to survive
    // being written into the sale.
    EXPECT_EQ(rows[0]["MAN_NAME"], "O'Neil");
    EXPECT_EQ(rows[0]["CL_NAME"], "  " + cyrillic);
    // Missing amounts stay missing.
    EXPECT_EQ(rows[0]["PRICE_COST"], std::nullopt);
    EXPECT_EQ(rows[0]["SALER_COST"], std::nullopt);
}

TEST_F(RunTest, RecordsTheMonthInTheBillboardsYearlyRow) {
    SeedPeople();
    // Billboard 17 has a row for 2005 with other months set, and a second
    // one; billboard 18 has only last year's.
    Seed("insert into bill_cond (id, id_bill, y, c2, id_cond_2, c3, id_cond_3) values (41, 17, 2005, 1, 7, 2, 8);"
         "insert into bill_cond (id, id_bill, y, c3) values (42, 17, 2005, 9);"
         "insert into bill_cond (id, id_bill, y, c3) values (43, 18, 2004, 9);");
    // Billboard 17 is confirmed once and billboard 18 twice, so the run must change an existing
    // row, add a new one and then find the one it added.
    SeedConfirmation(230, 17, "01.03.2005", "31.03.2005");
    SeedConfirmation(231, 18, "02.03.2005", "30.03.2005");
    SeedConfirmation(232, 18, "03.03.2005", "30.03.2005");
    form_->PprToPr();
    auto rows = Rows("select id, id_bill, y, c2, id_cond_2, c3, id_cond_3 from bill_cond order by id_bill, y, id");
    // Three rows were seeded and one is new, for billboard 18 in 2005.
    ASSERT_EQ(rows.size(), 4u);
    // Only the pair for March changes, C3 from 2 to 5 and ID_COND_3 from 8 to 230. February keeps
    // its 1 and 7.
    EXPECT_EQ(rows[0], (testdb::Row{{"ID", "41"}, {"ID_BILL", "17"}, {"Y", "2005"}, {"C2", "1"},
                                    {"ID_COND_2", "7"}, {"C3", "5"}, {"ID_COND_3", "230"}}));
    EXPECT_EQ(rows[1]["C3"], "9");  // only the first row found changes
    EXPECT_EQ(rows[1]["ID_COND_3"], std::nullopt);
    EXPECT_EQ(rows[2]["Y"], "2004");
    EXPECT_EQ(rows[2]["C3"], "9");
    // Billboard 18 got one row for 2005; its second confirmation updated it.
    EXPECT_EQ(rows[3]["ID_BILL"], "18");
    EXPECT_EQ(rows[3]["Y"], "2005");
    EXPECT_EQ(Rows("select id from bill_cond where id_bill = 18 and y = 2005").size(), 1u);
    EXPECT_EQ(rows[3]["C3"], "5");
    // The later of the two confirmations, 231 and then 232, is the one that stays recorded.
    EXPECT_EQ(rows[3]["ID_COND_3"], "232");
    EXPECT_EQ(Log(), "17\r\n18\r\n18\r\n");
}

TEST_F(RunTest, ASecondRunTransfersNothingTwice) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005");
    form_->PprToPr();
    // Added between the runs, so the second one has work to do and its result can be told from a
    // run that did nothing. Confirmation 1 no longer qualifies, as its sale emptied the period
    // columns.
    SeedConfirmation(2, 18, "05.03.2005", "06.03.2005");
    form_->PprToPr();
    EXPECT_EQ(SoldConditions(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Log(), "17\r\n18\r\n");
}

TEST_F(RunTest, ARunPassingMidnightAtTheYearsEndWritesTheNewYear) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.12.2005", "31.12.2005");
    SeedConfirmation(2, 17, "02.12.2005", "30.12.2005");
    // The select, the first row's sale and status read the old day; the
    // clock passes midnight before the second row.
    int reads = 0;
    SetDateSourceForTesting([&reads] {
        // Reads 1 to 3 return 31 December 2005 and read 4 onward returns 1 January 2006. The
        // boundary depends on how often the run asks for the date, one read for the select and two
        // for each row, so a change in that number moves it.
        return ++reads <= 3 ? TDate{2005, 12, 31} : TDate{2006, 1, 1};
    });
    form_->PprToPr();
    auto att = Rows("select id_cond, date_att from attachments order by id_cond");
    ASSERT_EQ(att.size(), 2u);
    EXPECT_EQ(att[0]["DATE_ATT"], "2005-12-31");
    EXPECT_EQ(att[1]["DATE_ATT"], "2006-01-01");
    auto status = Rows("select id_bill, y, c12, id_cond_12, c1, id_cond_1 from bill_cond order by y");
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0], (testdb::Row{{"ID_BILL", "17"}, {"Y", "2005"}, {"C12", "5"}, {"ID_COND_12", "1"},
                                      {"C1", std::nullopt}, {"ID_COND_1", std::nullopt}}));
    // The second confirmation is for December 2005, yet it lands in C1 of 2006: the year and the
    // month column follow the clock at the time of writing and not the period.
    EXPECT_EQ(status[1], (testdb::Row{{"ID_BILL", "17"}, {"Y", "2006"}, {"C12", std::nullopt},
                                      {"ID_COND_12", std::nullopt}, {"C1", "5"}, {"ID_COND_1", "2"}}));
}

TEST_F(RunTest, AFailingRowLeavesNothingAndTheNextRunTransfersTheRest) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005");
    SeedConfirmation(2, 18, "01.03.2005", "31.03.2005");
    SeedConfirmation(3, 17, "02.03.2005", "31.03.2005");
    {
        // Another operator's uncommitted change of the second confirmation.
        OtherConnection other;
        // Setting the column to itself changes no value but locks the row, so the run's own update
        // of confirmation 2 runs into a conflict.
        other.Exec("update condition set real_cost_pr = real_cost_pr where id = 2");

        const std::string message = testerror::MessageOf<EFIBInterBaseError>([&] { form_->PprToPr(); });
        EXPECT_EQ(message.rfind("Form1.OperQuery:\r\n", 0), 0u) << message;
        // The first row was committed on its own before the second failed. The third was never
        // reached.
        EXPECT_EQ(SoldConditions(), std::vector<std::string>{"1"});
        EXPECT_EQ(Rows("select id from bill_cond where id_bill = 18").size(), 0u);
        EXPECT_EQ(*Rows("select saled from condition where id = 2")[0]["SALED"], "0");
        // The log is no part of the transaction: the line for 18 was complete before the update
        // failed, and it stays although the row was rolled back.
        EXPECT_EQ(Log(), "17\r\n18\r\n");
        // The failed run let go of everything.
        EXPECT_FALSE(form_->AdDataBase.Connected());
        EXPECT_FALSE(form_->AdTransaction.Active());
        // Gives up the lock, without which the next run would fail on the same row.
        other.tr.Rollback();
    }
    form_->PprToPr();
    EXPECT_EQ(SoldConditions(), (std::vector<std::string>{"1", "2", "3"}));
    // The first run wrote 17 and 18. The second starts again at the unsold confirmation 2 and adds
    // 18 and 17, so the number 18 stands twice for a single sale.
    EXPECT_EQ(Log(), "17\r\n18\r\n18\r\n17\r\n");
}

TEST_F(RunTest, AConfirmationWithoutAnIdentifierStopsTheRunBeforeAnyOfItIsWritten) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005");
    // The same confirmation of billboard 18, but without an ID.
    Seed("insert into condition (id_bill, pr, id_cl_pr, date_pr, date_pr_e, ppr_s, ppr_e,"
         " id_man_pr, real_cost_pr, saled) values"
         " (18, 1, 12, '01.02.2005', '10.02.2005', '01.03.2005', '31.03.2005', 4, 1350.5, 0);");
    SeedConfirmation(3, 17, "02.03.2005", "31.03.2005");
    // The whole row is kept as it was, so the comparison inside the loop covers every column.
    const auto untouched = Rows("select * from condition where id is null");
    ASSERT_EQ(untouched.size(), 1u);

    // Every run stops at it again, and sells nothing of it a second time.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EQ(testerror::ClassAndMessageOf([&] { form_->PprToPr(); }),
                  "Exception: The confirmation of billboard 18 has no ID: the run stopped before transferring it");
        // The list is the same after both runs: the first sells confirmation 1, and the second
        // finds it already sold. Confirmation 3 comes after the one without an ID and is not
        // reached.
        EXPECT_EQ(SoldConditions(), std::vector<std::string>{"1"});
        EXPECT_TRUE(Rows("select id from attachments where id_bill = 18").empty());
        EXPECT_EQ(Rows("select * from condition where id is null"), untouched);
        EXPECT_TRUE(Rows("select id from bill_cond where id_bill = 18").empty());
        EXPECT_EQ(Rows("select id_cond_3 from bill_cond where id_bill = 17"),
                  (std::vector<testdb::Row>{{{"ID_COND_3", "1"}}}));
        // The ID is checked before the log is written, so there is no line for 18, unlike with a
        // row that fails in the database.
        EXPECT_EQ(Log(), "17\r\n");
        // Cleaned up as after any failure.
        EXPECT_FALSE(form_->AdDataBase.Connected());
        EXPECT_FALSE(form_->AdTransaction.Active());
    }

    // Once it has an ID, the next run sells it and the rest, once each.
    Seed("update condition set id = 2 where id is null;");
    form_->PprToPr();
    EXPECT_EQ(SoldConditions(), (std::vector<std::string>{"1", "2", "3"}));
    // The first 17 dates from before the ID was set. The last run adds 18 for confirmation 2 and
    // 17 for confirmation 3.
    EXPECT_EQ(Log(), "17\r\n18\r\n17\r\n");
}

TEST_F(RunTest, ALogLineThatFailsPartWayIsTakenBackOutOfTheLog) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005");
    SeedConfirmation(2, 18, "01.03.2005", "31.03.2005");
    std::ofstream(dir_ / "tmp.txt", std::ios::binary) << "5\r\n";
    // In a child under a file size limit: the first row's line fits, of the
    // second's only "18".
    const int outcome = testproc::InChild([this] {
        // By default this signal ends the process. Once it is ignored, the write past the limit
        // fails with EFBIG and the run can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The limit is 9 bytes: 3 for the seeded line, 4 for "17" with its line end and 2 for
        // "18". The complete log would need 11, so the second line breaks off before its CR LF.
        limit.rlim_cur = std::string("5\r\n17\r\n18").size();
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
        try {
            form_->PprToPr();
        } catch (const EInOutError& e) {
            if (e.ErrorCode() == EFBIG && e.Message() == "I/O error " + std::to_string(EFBIG)) return 0;
            std::fprintf(stderr, "the log raised: %s\n", e.Message().c_str());
            return 1;
        } catch (const Exception& e) {
            std::fprintf(stderr, "the run raised: %s\n", e.Message().c_str());
            return 1;
        }
        return 2;  // the run went through
    });
    ASSERT_EQ(outcome, 0) << "1: another error; 2: no error";
    // The child's commit is on the server and its log on the disk, so the parent can check both.
    // The second row stays unsold because its log line comes before its sale.
    EXPECT_EQ(SoldConditions(), std::vector<std::string>{"1"});
    // The two bytes of the unfinished line are gone, and the lines before it are untouched.
    EXPECT_EQ(Log(), "5\r\n17\r\n");

    // The next run's line stands on its own: no "1818" that was never sold.
    form_->PprToPr();
    EXPECT_EQ(SoldConditions(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Log(), "5\r\n17\r\n18\r\n");
}

TEST_F(RunTest, AFailedConnectLeavesTheLogFreeForTheNextRun) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005");
    // The part after the slash is the port, and no database server is expected on port 1.
    form_->LabeledEdit1.SetText("localhost/1");
    // The log is already open when the connect fails, so the run has to close it on the way out.
    // If it stayed open, the second run would meet I/O error 32 instead of selling the row.
    EXPECT_THROW(form_->PprToPr(), EFIBInterBaseError);
    form_->LabeledEdit1.SetText(testdb::Host());
    form_->PprToPr();
    EXPECT_EQ(SoldConditions(), std::vector<std::string>{"1"});
}

TEST_F(RunTest, ALogThatCannotBeOpenedStopsTheRunBeforeTheDatabase) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005");

    fs::remove(dir_ / "tmp.txt");
    const auto notFound = testerror::ErrorOf<EInOutError>([&] { form_->PprToPr(); });
    ASSERT_TRUE(notFound) << "the run went on without its log";
    // Code 2 has a text of its own, while a log held by another writer gives the plain "I/O error"
    // with its number.
    EXPECT_EQ(notFound->ErrorCode(), 2);
    EXPECT_EQ(notFound->Message(), "File not found");
    // The log comes before the connect, so a run that cannot write it never touches the database.
    EXPECT_FALSE(form_->AdDataBase.Connected());

    std::ofstream(dir_ / "tmp.txt", std::ios::binary).close();
    {
        // The block limits how long the log is held, so it is free again before the final checks.
        TTextFile holder;  // another writer holds the log
        holder.Append("tmp.txt");
        EXPECT_EQ(testerror::MessageOf<EInOutError>([&] { form_->PprToPr(); }), "I/O error 32");
        EXPECT_FALSE(form_->AdDataBase.Connected());
    }
    EXPECT_TRUE(SoldConditions().empty());
    EXPECT_EQ(Log(), "");
}

TEST_F(RunTest, AReadOnlyLogStopsTheRunBeforeTheDatabase) {
    SeedPeople();
    SeedConfirmation(1, 17, "01.03.2005", "31.03.2005");
    // The directory is opened to other users, so that a child without root's rights can still
    // reach the file and only the file's own mode refuses it.
    fs::permissions(dir_, fs::perms(0755));
    fs::permissions(dir_ / "tmp.txt", fs::perms(0444));
    // Root may write a read-only file: the run goes on as an unprivileged
    // user then, in a child process; an ordinary user is refused as it is.
    const int outcome = testproc::InChild([this] {
        // Has its own code, 98, so that a set-up that did not work is not mistaken for a wrong
        // result of the run.
        if (!testproc::DropRootForPermissionChecks()) return 98;
        try {
            form_->PprToPr();
        } catch (const Exception& e) {
            if (e.Message() == "File access denied") return 0;
            std::fprintf(stderr, "the run raised: %s\n", e.Message().c_str());
            return 1;
        }
        return 2;  // the run went through
    });
    EXPECT_EQ(outcome, 0) << "98: could not become nobody; 1: another error; 2: no error";
    EXPECT_TRUE(SoldConditions().empty());
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests must never touch a real user's settings.
    const auto config = fs::temp_directory_path() / ("run-test-config-" + std::to_string(getpid()));
    // Set before the application object and the forms exist, so nothing can look up the real
    // directory first. The final 1 replaces a value that is already set.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Lives until after the last test, because each form is created with Application as its owner.
    TApplication app(argc, argv);
    // The result is kept so that the settings directory can be removed before it is returned.
    int rc = RUN_ALL_TESTS();
    fs::remove_all(config);
    return rc;
}
