// The test command's private server answers, and the fixture's tables are
// there in the alias database.
#include <gtest/gtest.h>

#include "tests/support/TestDatabase.h"

// Checks the ground the other database tests stand on: the server answers, the alias database
// holds exactly the fixture's tables in WIN1251, and a new database takes rows through isql and
// gives them back through testdb::Query.
TEST(Harness, PrivateServerServesTheAliasDatabaseWithTheFixtureTables) {
    ASSERT_TRUE(testdb::Available());
    // The flag leaves out the system's own tables, and trim removes the blanks that pad the name
    // column and would spoil the comparison.
    auto rows = testdb::Query(testdb::AliasDatabase(),
                              "select trim(rdb$relation_name) as name from rdb$relations"
                              " where rdb$system_flag = 0 order by 1");
    std::vector<std::string> names;
    for (auto& r : rows) names.push_back(*r.at("NAME"));
    EXPECT_EQ(names, (std::vector<std::string>{"ATTACHMENTS", "BILLBOARDS", "BILL_COND", "CLIENTS",
                                               "CONDITION", "DISCOUNT", "MANAGERS"}));
    auto charset = testdb::Query(testdb::AliasDatabase(),
                                 "select trim(rdb$character_set_name) as cs from rdb$database");
    EXPECT_EQ(charset.at(0).at("CS"), "WIN1251");
}

TEST(Harness, QueryReadsNullsAndTexts) {
    auto db = testdb::CreateDatabase("harness");
    testdb::Isql(db, "insert into clients values (1, 'Client One'); insert into clients values (2, null); commit;");
    auto rows = testdb::Query(db, "select id, name from clients order by id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("NAME"), "Client One");
    // A null comes back as an optional without a value, distinct from an empty text.
    EXPECT_EQ(rows[1].at("NAME"), std::nullopt);
}
