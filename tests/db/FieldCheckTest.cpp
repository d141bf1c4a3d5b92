// The check at open of a data set with persistent fields: each field finds
// a column of its name, of a kind it accepts, or the open fails naming the
// field, its kind and the column's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/fib/FIBErrors.h"
#include "tests/db/FibComponents.h"
#include "tests/support/ErrorMessage.h"

namespace {

using fibtest::Components;

// Each case puts persistent fields on a closed data set, opens a select over the one-table
// database and compares the error text with the expected one, an empty text standing for a
// successful open. The table is created once for the suite with columns of many server types and
// stays without rows, since the check concerns the columns' descriptions and not their values.
// Factories let the case table carry field classes as plain data, and OpenWith builds, opens and
// discards the field for one case.
class FieldCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = testdb::CreateDatabase(
            "fib_fieldcheck",
            "create table kinds (i integer, s smallint, b bigint, ts timestamp, t time, d date,"
            " dp double precision, fl float, n4 numeric(4,1), n9 numeric(9,2), n18 numeric(18,2),"
            " memo blob sub_type 1, bin blob sub_type 0, u varchar(10) character set unicode_fss,"
            " uc char(4) character set unicode_fss, u8 varchar(7) character set utf8, c char(8), v varchar(20));\n");
    }
    static std::string database_;
};
std::string FieldCheck::database_;

using FieldFactory = std::function<std::unique_ptr<TField>(TComponent*, TpFIBDataSet&, const std::string&)>;

// The field class is fixed here, while the owner, the data set and the column come with the call,
// so one table entry can build several fields.
template <typename Field>
FieldFactory Make() {
    return [](TComponent* owner, TpFIBDataSet& dataSet, const std::string& column) {
        // The component is named after the data set and the column, for example
        // "SelectDataSetN18".
        return std::make_unique<Field>(owner, "SelectDataSet" + column, dataSet, column);
    };
}

// Opens "select * from kinds" with one persistent field on `column`; the
// open's error message, or "" when it opened.
std::string OpenWith(Components& c, const FieldFactory& make, const std::string& column, bool int64ToBCD = true) {
    c.SelectDataSet.Close();
    c.SelectDataSet.poSQLINT64ToBCD = int64ToBCD;
    // The alias adds a column ID_CLIENT that the table itself does not have, for the test that
    // looks a field up by an alias.
    c.SelectDataSet.SetSelectSQL("select k.*, i as id_client from kinds k");
    // The field lives only until this function returns. One left alive would take part in the
    // check of the next open too, and could fail it under the wrong column.
    auto field = make(&c.Form1, c.SelectDataSet, column);
    try {
        c.SelectDataSet.Open();
    } catch (const EDatabaseError& e) {
        // A refused open must leave the data set closed, or the next case would start from a
        // half-open one.
        EXPECT_FALSE(c.SelectDataSet.Active());
        return e.Message();
    }
    EXPECT_TRUE(c.SelectDataSet.Active());
    // Closed while the field still exists, because the field is destroyed only on return.
    c.SelectDataSet.Close();
    return "";
}

TEST_F(FieldCheck, EachFieldKindAcceptsItsColumnsAndNamesTheOthers) {
    struct Case {
        const char* name;
        FieldFactory make;
        const char* column;
        const char* error;  // "" when accepted
    };
    // Builds the whole message, so the comparison covers its wording as well. For B, Integer and
    // Largeint it gives "SelectDataSet: Type mismatch for field 'B', expecting: Integer actual:
    // Largeint".
    const auto mismatch = [](const char* field, const char* expecting, const char* actual) {
        return std::string("SelectDataSet: Type mismatch for field '") + field + "', expecting: " + expecting +
               " actual: " + actual;
    };
    // A scaled number counts by its storage: N4 and N9 are Float, which a float field takes and an
    // integer field refuses, while the 64-bit N18 is BCD as long as the option is on, so the same
    // float field refuses it.
    const Case cases[] = {
        {"an integer field on an integer", Make<TFIBIntegerField>(), "I", ""},
        {"an integer field on a small integer", Make<TFIBIntegerField>(), "S", ""},
        {"a small integer field on an integer", Make<TFIBSmallIntField>(), "I", ""},
        {"a small integer field on a small integer", Make<TFIBSmallIntField>(), "S", ""},
        {"a float field on a double precision", Make<TFIBFloatField>(), "DP", ""},
        {"a float field on a float", Make<TFIBFloatField>(), "FL", ""},
        {"a float field on a 16-bit scaled number", Make<TFIBFloatField>(), "N4", ""},
        {"a float field on a 32-bit scaled number", Make<TFIBFloatField>(), "N9", ""},
        {"a date field on a date", Make<TFIBDateField>(), "D", ""},
        {"a text field on a fixed text", Make<TFIBStringField>(), "C", ""},
        {"a text field on a varying text", Make<TFIBStringField>(), "V", ""},
        {"a text field on a UTF8 text", Make<TFIBStringField>(), "U8", ""},
        {"an integer field on a big integer", Make<TFIBIntegerField>(), "B", "BCD"},
        {"a float field on a 64-bit scaled number", Make<TFIBFloatField>(), "N18", "BCD"},
        {"a date field on a timestamp", Make<TFIBDateField>(), "TS", "DateTime"},
        {"a date field on a time", Make<TFIBDateField>(), "T", "Time"},
        {"a text field on a text blob", Make<TFIBStringField>(), "MEMO", "Memo"},
        {"a text field on a binary blob", Make<TFIBStringField>(), "BIN", "Blob"},
        {"a text field on a UNICODE_FSS varying text", Make<TFIBStringField>(), "U", "WideString"},
        {"a text field on a UNICODE_FSS fixed text", Make<TFIBStringField>(), "UC", "WideString"},
        {"an integer field on a 32-bit scaled number", Make<TFIBIntegerField>(), "N9", "Float"},
        {"a small integer field on a 16-bit scaled number", Make<TFIBSmallIntField>(), "N4", "Float"},
        {"an integer field on a double precision", Make<TFIBIntegerField>(), "DP", "Float"},
        {"a float field on an integer", Make<TFIBFloatField>(), "I", "Integer"},
        {"a float field on a small integer", Make<TFIBFloatField>(), "S", "SmallInt"},
        {"a text field on an integer", Make<TFIBStringField>(), "I", "Integer"},
        {"a date field on a varying text", Make<TFIBDateField>(), "V", "String"},
        {"an integer field on a date", Make<TFIBIntegerField>(), "D", "Date"},
    };
    Components c(database_);
    c.AdDataBase.Open();
    for (const Case& k : cases) {
        // A throwaway field, asked only for its kind. It is gone at the end of this statement, so
        // its column X, which the table lacks, never meets an open.
        const std::string kind = k.make(&c.Form1, c.SelectDataSet, "X")->KindName();
        const std::string expected = *k.error ? mismatch(k.column, kind.c_str(), k.error) : "";
        EXPECT_EQ(OpenWith(c, k.make, k.column), expected) << k.name << ": " << kind << " on " << k.column;
    }
    // Without poSQLINT64ToBCD a BIGINT is a large integer, a scaled one a number.
    EXPECT_EQ(OpenWith(c, Make<TFIBIntegerField>(), "B", false), mismatch("B", "Integer", "Largeint"));
    EXPECT_EQ(OpenWith(c, Make<TFIBFloatField>(), "N18", false), "");
}

TEST_F(FieldCheck, AFieldWithoutAColumnIsNotFoundAndTheFirstFailingFieldIsNamed) {
    Components c(database_);
    c.AdDataBase.Open();
    // A column that is not there has a message of its own, without kinds.
    EXPECT_EQ(OpenWith(c, Make<TFIBIntegerField>(), "ID_MAN"), "SelectDataSet: Field 'ID_MAN' not found");
    // The alias is the column's name, compared without regard to case.
    EXPECT_EQ(OpenWith(c, Make<TFIBIntegerField>(), "Id_Client"), "");

    TFIBIntegerField good(&c.Form1, "SelectDataSetI", c.SelectDataSet, "I");
    TFIBDateField wrong(&c.Form1, "SelectDataSetTS", c.SelectDataSet, "TS");
    TFIBIntegerField missing(&c.Form1, "SelectDataSetNONE", c.SelectDataSet, "NONE");
    c.SelectDataSet.SetSelectSQL("select * from kinds");
    EXPECT_EQ(testerror::MessageOf<EDatabaseError>([&] { c.SelectDataSet.Open(); }),
              "SelectDataSet: Type mismatch for field 'TS', expecting: Date actual: DateTime");
    EXPECT_FALSE(c.SelectDataSet.Active());
    // Even the field that fits is left unbound, so no field points at a column of a data set that
    // did not open.
    EXPECT_EQ(good.ColumnIndex, -1);
    EXPECT_TRUE(c.AdTransaction.Active());  // a failed open ends nothing
}

}  // namespace
