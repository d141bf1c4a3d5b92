// The run's statements, character for character, from rows held in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/FloatText.h"
#include "platform/rtl/FormatSettings.h"
#include "transfer/Statements.h"

namespace {

// A confirmation row as a table of texts; a name absent from the table is
// a missing value. Amounts are given as numbers and read as text the way
// the amount fields read them.
class RowOf : public ConfirmationRow {
public:
    std::map<std::string, std::string> texts;
    // A name belongs in one map only. Text looks here first, so an amount would hide a text of the
    // same name.
    std::map<std::string, double> numbers;

    // Gives an amount through FloatToStr, so it carries the decimal separator in force at the
    // call: 1350.5 reads as "1350,5" under the fixture's settings. A name in neither map gives an
    // empty text with the missing flag set.
    ReadValue Text(const std::string& name) const override {
        if (auto n = numbers.find(name); n != numbers.end()) return {FloatToStr(n->second), false};
        auto t = texts.find(name);
        if (t == texts.end()) return {"", true};
        return {t->second, false};
    }
    // Looks at the amounts only; a number stored among the texts would read as missing here.
    std::optional<double> Number(const std::string& name) const override {
        auto n = numbers.find(name);
        if (n == numbers.end()) return std::nullopt;
        return n->second;
    }
};

// An insert's columns paired with its values, in order; a quoted value
// keeps the commas inside it. A column without a value, or a value without
// a column, is paired with "<none>".
std::vector<std::pair<std::string, std::string>> ColumnsAndValues(const std::string& insert) {
    // Splits at commas outside quotes and keeps the quotes in the items. A doubled quote flips the
    // state twice and so leaves it unchanged, which keeps 'O''Neil, Pat' in one piece.
    const auto split = [](const std::string& list) {
        std::vector<std::string> items(1);
        bool quoted = false;
        for (char ch : list) {
            if (ch == '\'') quoted = !quoted;
            if (ch == ',' && !quoted) items.emplace_back();
            else items.back() += ch;
        }
        // Trims blanks at both ends. For an item of blanks only, the first erase clears it; the
        // second search then gives npos, and npos + 1 wraps to 0, a valid position in an empty
        // string.
        for (std::string& item : items) {
            item.erase(0, item.find_first_not_of(' '));
            item.erase(item.find_last_not_of(' ') + 1);
        }
        return items;
    };
    const std::size_t open = insert.find('(');
    const std::size_t values = insert.find(") values (");
    // A text that isn't an insert of the expected shape gives no pairs, so the comparison fails
    // and the caller prints the statement. The searches are tested first, so back() isn't reached
    // for an empty string.
    if (open == std::string::npos || values == std::string::npos || insert.back() != ')') return {};
    const std::vector<std::string> columns = split(insert.substr(open + 1, values - open - 1));
    const std::size_t first = values + std::string(") values (").size();
    // The count leaves out the closing parenthesis, which would otherwise stick to the last value.
    const std::vector<std::string> texts = split(insert.substr(first, insert.size() - 1 - first));
    std::vector<std::pair<std::string, std::string>> pairs;
    // Runs to the longer of the two lists, so a surplus column or value shows up in the comparison
    // instead of being dropped.
    for (std::size_t i = 0; i < std::max(columns.size(), texts.size()); ++i)
        pairs.emplace_back(i < columns.size() ? columns[i] : "<none>", i < texts.size() ? texts[i] : "<none>");
    return pairs;
}

}  // namespace

// Two pieces of global state shape the statements: FormatSettings and the source of today's date.
// The fixture sets both before each test and resets both afterwards, so a test may replace the
// date source without cleaning up.
class StatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FormatSettings;
        // The business's own settings: day.month.year and a decimal comma.
        FormatSettings.ShortDateFormat = "dd.MM.yyyy";
        FormatSettings.DateSeparator = '.';
        FormatSettings.DecimalSeparator = ',';
        // Today is fixed at 15 March 2005, inside the period of the sample condition; SaleInsert
        // writes this day as DATE_ATT.
        SetDateSourceForTesting([] { return TDate{2005, 3, 15}; });
    }
    void TearDown() override {
        FormatSettings = saved_;
        SetDateSourceForTesting({});
    }

    // Condition 230 of billboard 17.
    static RowOf Condition230() {
        RowOf r;
        r.texts = {{"id", "230"},          {"id_bill", "17"},     {"id_cl_pr", "12"},
                   {"id_man_pr", "4"},     {"FIO", "Manager One"}, {"name", "Client One"},
                   {"id_discount_pr", "3"}, {"discount_name", "Loyalty"}, {"ppr_s", "01.03.2005"},
                   {"ppr_e", "31.03.2005"}, {"id_saler", "2"}};
        r.numbers = {{"price_cost", 1500}, {"real_cost_pr", 1350.5}, {"saler_cost", 900}};
        return r;
    }

private:
    TFormatSettings saved_;
};

// Identifiers stand bare; names, amounts and dates are quoted. The price 1350.5 has a decimal
// comma as field text, yet reaches the statement as '1350.5'.
TEST_F(StatementsTest, SaleInsertOfADiscountedRowNamesTheDiscountColumns) {
    EXPECT_EQ(SaleInsert(Condition230()),
              "insert into attachments ( ID_CLIENT, ID_BILL, ID_COND, ID_MAN, MAN_NAME, CL_NAME, "
              "PRICE_COST, REAL_COST, SALER_COST, ID_DISCOUNT, DISCOUNT_NAME, DATE_S, PS_S, PS_E, "
              "ID_SALER, DATE_ATT) values (12, 17, 230, 4, 'Manager One', 'Client One', '1500', "
              "'1350.5', '900', 3, 'Loyalty', '01.03.2005', '01.03.2005', '31.03.2005', 2, "
              "'15.03.2005')");
}

// The two columns and their two values must go together, or the later values would land in the
// wrong columns.
TEST_F(StatementsTest, SaleInsertOfARowWithoutDiscountLeavesItsColumnsOut) {
    RowOf row = Condition230();
    row.texts.erase("id_discount_pr");
    row.texts.erase("discount_name");
    EXPECT_EQ(SaleInsert(row),
              "insert into attachments ( ID_CLIENT, ID_BILL, ID_COND, ID_MAN, MAN_NAME, CL_NAME, "
              "PRICE_COST, REAL_COST, SALER_COST, DATE_S, PS_S, PS_E, ID_SALER, DATE_ATT) values "
              "(12, 17, 230, 4, 'Manager One', 'Client One', '1500', '1350.5', '900', "
              "'01.03.2005', '01.03.2005', '31.03.2005', 2, '15.03.2005')");
}

// Each column takes its own field: the sale's date and the period's start
// are both the confirmed period's first day, and today's date goes into the
// last column, DATE_ATT, whatever day the run falls on.
TEST_F(StatementsTest, SaleInsertGivesEachColumnItsFieldAndTodayTheLast) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The expected pairs come in three parts, so that both forms of the insert can be put together
    // from the same lists, with or without the discount in the middle.
    const Pairs head = {{"ID_CLIENT", "12"},     {"ID_BILL", "17"},           {"ID_COND", "230"},
                        {"ID_MAN", "4"},         {"MAN_NAME", "'Manager One'"}, {"CL_NAME", "'Client One'"},
                        {"PRICE_COST", "'1500'"}, {"REAL_COST", "'1350.5'"},   {"SALER_COST", "'900'"}};
    const Pairs discount = {{"ID_DISCOUNT", "3"}, {"DISCOUNT_NAME", "'Loyalty'"}};
    const Pairs period = {{"DATE_S", "'01.03.2005'"}, {"PS_S", "'01.03.2005'"}, {"PS_E", "'31.03.2005'"},
                          {"ID_SALER", "2"}};
    const struct {
        const char* name;
        bool withDiscount;
        TDate today;
        const char* todayText;
    } cases[] = {
        {"with a discount, inside the period", true, {2005, 3, 15}, "'15.03.2005'"},
        {"without a discount, after the period", false, {2005, 4, 2}, "'02.04.2005'"},
    };
    for (const auto& c : cases) {
        RowOf row = Condition230();
        Pairs expected = head;
        if (c.withDiscount) {
            expected.insert(expected.end(), discount.begin(), discount.end());
        } else {
            row.texts.erase("id_discount_pr");
            row.texts.erase("discount_name");
        }
        expected.insert(expected.end(), period.begin(), period.end());
        expected.emplace_back("DATE_ATT", c.todayText);
        const TDate today = c.today;
        // The day is captured by value, so the source holds its own copy and doesn't refer to the
        // loop's variables.
        SetDateSourceForTesting([today] { return today; });
        const std::string s = SaleInsert(row);
        // Order counts in this comparison: a right value under the wrong column, or a column out
        // of place, fails.
        EXPECT_EQ(ColumnsAndValues(s), expected) << c.name << "\n" << s;
    }
}

TEST_F(StatementsTest, SaleInsertWritesMissingValuesAsNull) {
    struct Case {
        const char* name;
        const char* missing;
        const char* expectedPiece;
    };
    // Each piece includes neighbouring values, which ties the null to its position. The discount's
    // ID isn't among the cases because its absence selects the shorter insert instead of writing a
    // null.
    const Case cases[] = {
        {"the condition's ID", "id", "(12, 17, null, 4,"},
        {"the manager's name", "FIO", ", 4, null, 'Client One',"},
        {"the client's name", "name", "'Manager One', null, '1500',"},
        {"the price", "price_cost", "'Client One', null, '1350.5',"},
        {"the real cost", "real_cost_pr", "'1500', null, '900',"},
        {"the saler's cost", "saler_cost", "'1350.5', null, 3,"},
        {"the discount's name", "discount_name", ", 3, null, '01.03.2005',"},
        {"the saler's ID", "id_saler", "'31.03.2005', null, '15.03.2005')"},
    };
    for (const auto& c : cases) {
        RowOf row = Condition230();
        // A name is in only one of the two maps; erasing an absent key does nothing.
        row.texts.erase(c.missing);
        row.numbers.erase(c.missing);
        EXPECT_NE(SaleInsert(row).find(c.expectedPiece), std::string::npos)
            << "without " << c.name << " (" << c.missing << ")\n"
            << SaleInsert(row);
    }
}

TEST_F(StatementsTest, SaleInsertChoosesTheFormByMissingDiscountNotByZero) {
    RowOf row = Condition230();
    // "0" is a present value, so the longer insert is used with 0 as the identifier. The missing
    // name then becomes null inside it.
    row.texts["id_discount_pr"] = "0";
    row.texts.erase("discount_name");  // no discount row of that identifier
    const std::string s = SaleInsert(row);
    EXPECT_NE(s.find("ID_DISCOUNT, DISCOUNT_NAME"), std::string::npos);
    EXPECT_NE(s.find("'900', 0, null, '01.03.2005'"), std::string::npos) << s;
}

// Commas in names must survive while those in amounts become points: 'Spring, 10%' keeps its
// comma, and -25.75, read as -25,75, is written '-25.75'. A name of one quote becomes four.
TEST_F(StatementsTest, SaleInsertQuotesNamesAndTurnsOnlyTheAmountsCommas) {
    RowOf row = Condition230();
    row.texts["FIO"] = "O'Neil, Pat";
    row.texts["name"] = "'";
    row.texts["discount_name"] = "Spring, 10%";
    row.numbers["price_cost"] = 1234.5;
    row.numbers["saler_cost"] = -25.75;
    const std::string s = SaleInsert(row);
    EXPECT_NE(s.find(", 4, 'O''Neil, Pat', '''', '1234.5', '1350.5', '-25.75', 3, 'Spring, 10%', "),
              std::string::npos)
        << s;
}

TEST_F(StatementsTest, SaleInsertTakesTheDayOfEachBuild) {
    RowOf row = Condition230();
    SetDateSourceForTesting([] { return TDate{2006, 1, 1}; });
    const std::string s = SaleInsert(row);
    // A comma, a blank, the ten characters of the date in two quotes and the closing parenthesis
    // make 15.
    EXPECT_EQ(s.substr(s.size() - 15), ", '01.01.2006')");
}

// The confirmed start fills both date_s and ps_s, and the end fills ps_e; id_man_pr and id_cl_pr
// go to id_man_s and id_cl_s. The same statement sets pr to 0 and the confirmation columns to
// null, so both halves of the move take effect together.
TEST_F(StatementsTest, ConditionSaleUpdateMovesTheConfirmationIntoTheSaleColumns) {
    EXPECT_EQ(ConditionSaleUpdate(Condition230()),
              "update condition set saled=1, date_s='01.03.2005', ps_s='01.03.2005', "
              "ps_e='31.03.2005', id_man_s=4, id_cl_s=12, pr=0, date_pr=null, ppr_s=null, "
              "ppr_e=null, id_man_pr=null, date_pr_e=null, id_cl_pr=null where id=230");
}

// In SQL a comparison with null is never true, so "where id=null" matches no row and the update
// leaves the table as it was.
TEST_F(StatementsTest, ConditionSaleUpdateOfARowWithoutIdChangesNoRow) {
    RowOf row = Condition230();
    row.texts.erase("id");
    const std::string s = ConditionSaleUpdate(row);
    EXPECT_EQ(s.substr(s.size() - 14), " where id=null");
}

// The month picks the column names and the year picks the row: March 2005 gives c3, id_cond_3 and
// y=2005. The update addresses the row by its own id, passed as a field value, here 41, and leaves
// y alone; the insert has to write y itself.
TEST_F(StatementsTest, MonthlyStatusStatementsUseTheMonthsColumnsOfTheYearsRow) {
    const TDate march2005{2005, 3, 15};
    EXPECT_EQ(BillCondLookup(17, march2005), "select * from bill_cond where id_bill=17 and y=2005");
    EXPECT_EQ(BillCondUpdate(17, march2005, 5, 230, {"41", false}),
              "update bill_cond set id_bill=17, c3=5, id_cond_3=230 where id=41");
    EXPECT_EQ(BillCondInsert(17, march2005, 5, 230),
              "insert into bill_cond (id_bill, c3,id_cond_3, y) values (17, 5, 230, 2005)");
}

TEST_F(StatementsTest, MonthlyStatusNamesTheMonthWithoutLeadingZero) {
    // The pieces begin at the column name and end at "=", so "c01" or "id_cond_12" can't pass for
    // January.
    const struct {
        const char* name;
        int month;
        const char* columns;
    } cases[] = {
        {"January, one digit", 1, "c1=5, id_cond_1="},
        {"October, a zero that stays", 10, "c10=5, id_cond_10="},
        {"December, the last", 12, "c12=5, id_cond_12="},
    };
    for (const auto& c : cases) {
        EXPECT_NE(BillCondUpdate(-3, {2024, c.month, 1}, 5, 0, {"7", false}).find(c.columns),
                  std::string::npos)
            << c.name;
    }
    // The smallest int is written as a difference because 2147483648 doesn't fit an int, and its
    // negation would have a wider type.
    EXPECT_EQ(BillCondInsert(-3, {2024, 10, 31}, 5, -2147483647 - 1),
              "insert into bill_cond (id_bill, c10,id_cond_10, y) values (-3, 5, -2147483648, 2024)");
}

// Only the month and year of the given day count, so 17 May selects 1 to 31 May. A period must
// start and end inside the month; one that crosses its edge is left out. Clients, managers and
// billboards are inner joins, so a condition lacking one of them gives no row, while the
// discount's name comes from a subquery and is null when there is no such discount.
TEST_F(StatementsTest, MonthConfirmationsSelectJoinsTheRowsWithinMay2024) {
    EXPECT_EQ(
        MonthConfirmationsSelect({2024, 5, 17}),
        "select  c.ID, c.ID_BILL, c.PR, c.ID_CL_PR, c.DATE_PR, c.DATE_PR_E, c.PPR_S, c.PPR_E, "
        "c.ID_MAN_PR, c.REAL_COST_PR, c.ID_DISCOUNT_PR, cl.ID as id_client, cl.NAME, m.ID as "
        "id_man, m.FIO,  b.cost as price_cost, b.net_cost as saler_cost, (select discount_name "
        "from discount where id=c.id_discount_pr) as discount_name, b.id_saler from condition c, "
        "clients cl, managers m, billboards b where c.id_man_pr=m.id and c.id_cl_pr=cl.id and "
        "b.id=c.id_bill and c.ppr_s>='01.05.2024' and c.ppr_e<='31.05.2024'");
}

TEST_F(StatementsTest, MonthConfirmationsSelectBoundsTheWholeMonth) {
    // The last day follows the Gregorian leap rule: 2024 and 2000 give February 29 days, 2023 and
    // 2100 give it 28. Starting from the first, a middle or the last day of a month must make no
    // difference to the bounds.
    const struct {
        const char* name;
        TDate today;
        const char* bounds;
    } cases[] = {
        {"the first day of the year", {2024, 1, 1}, ">='01.01.2024' and c.ppr_e<='31.01.2024'"},
        {"February of a common year, on its last day", {2023, 2, 28}, ">='01.02.2023' and c.ppr_e<='28.02.2023'"},
        {"February of a leap year", {2024, 2, 10}, ">='01.02.2024' and c.ppr_e<='29.02.2024'"},
        {"a leap day of a year divisible by 400", {2000, 2, 29}, ">='01.02.2000' and c.ppr_e<='29.02.2000'"},
        {"February of a year divisible by 100 only", {2100, 2, 1}, ">='01.02.2100' and c.ppr_e<='28.02.2100'"},
        {"the last day of a 30-day month", {2024, 4, 30}, ">='01.04.2024' and c.ppr_e<='30.04.2024'"},
        {"the last day of the year", {2024, 12, 31}, ">='01.12.2024' and c.ppr_e<='31.12.2024'"},
    };
    for (const auto& c : cases) {
        const std::string s = MonthConfirmationsSelect(c.today);
        // The bounds end the statement, so as many characters as the expected piece has are cut
        // from the end and compared. Text after the last date would also fail the case.
        EXPECT_EQ(s.substr(s.size() - std::string(c.bounds).size()), c.bounds) << c.name;
    }
}
