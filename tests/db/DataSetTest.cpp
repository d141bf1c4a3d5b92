// The data set on the test server: walking its rows, looking fields up by
// name, reading each kind, the trimming of texts, the fields it makes from
// the columns when it has no persistent ones, and blobs read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/fib/FIBErrors.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/db/FibComponents.h"
#include "tests/support/ErrorMessage.h"

namespace {

using fibtest::Components;
using testerror::MessageOf;

// The tests share the table "kinds" and its three rows: row 1 has a value in every column, row 2
// only its id, row 3 a few border values. Some tests count those rows, so a test that needs other
// data makes a table of its own.
class DataSet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = testdb::CreateDatabase(
            "fib_dataset",
            "create table kinds (id integer, s smallint, d date, f double precision, n9 numeric(9,2),"
            " n18 numeric(18,2), b bigint, ts timestamp, t time, memo blob sub_type 1, bin blob sub_type 0,"
            " c char(10), v varchar(100), flag boolean);\n"
            "insert into kinds values (1, -3, '2024-02-29', 1234.5, 1234567.89, -9999999999999999.99,"
            " 9223372036854775807, '2024-05-03 10:11:12', '13:14:15', 'memo text', x'00FF01',"
            " 'ab', '  in ner  ' || ascii_char(9) || ascii_char(13), true);\n"
            "insert into kinds (id) values (2);\n"
            "insert into kinds (id, n9, n18, c, ts) values (3, -0.05, 0.10, '', '2024-05-03 00:00:00');\n");
    }
    // FormatSettings is global to the program. The expected texts need the decimal comma and the
    // day-first date, and TearDown puts the saved settings back for the tests that follow.
    void SetUp() override {
        saved_ = FormatSettings;
        FormatSettings.DecimalSeparator = ',';
        FormatSettings.ShortDateFormat = "dd.mm.yyyy";
        FormatSettings.DateSeparator = '.';
    }
    void TearDown() override { FormatSettings = saved_; }

    static std::string database_;
    TFormatSettings saved_;
};
std::string DataSet::database_;

TEST_F(DataSet, WalksItsRowsFetchedOnDemandOrAll) {
    Components c(database_);
    c.AdDataBase.Open();
    // A persistent field: made before the open and tied to the column by the name "ID". It
    // outlives a Close and serves the second select below as well.
    TFIBIntegerField id(&c.Form1, "SelectDataSetID", c.SelectDataSet, "ID");
    c.SelectDataSet.SetSelectSQL("select id from kinds order by id");
    c.SelectDataSet.Open();  // starts the transaction itself
    EXPECT_TRUE(c.AdTransaction.Active());
    // The count is of the rows fetched so far, not of those the select would give. Open fetches
    // one and each Next that needs it one more, so it goes 1, 2, and then 3 after FetchAll.
    EXPECT_EQ(c.SelectDataSet.RecordCount(), 1);  // the first row only
    EXPECT_FALSE(c.SelectDataSet.Eof());
    EXPECT_EQ(id.AsInteger(), 1);
    c.SelectDataSet.Next();
    EXPECT_EQ(c.SelectDataSet.RecordCount(), 2);
    c.SelectDataSet.FetchAll();  // the cursor stays where it was
    EXPECT_EQ(c.SelectDataSet.RecordCount(), 3);
    EXPECT_EQ(id.AsInteger(), 2);
    c.SelectDataSet.First();
    std::vector<int> seen;
    // Eof turns true when Next finds no further row, not on reaching the last one; otherwise the
    // loop would end before it took the 3.
    for (; !c.SelectDataSet.Eof(); c.SelectDataSet.Next()) seen.push_back(id.AsInteger());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(id.AsInteger(), 3);  // the last row stays current at the end

    c.SelectDataSet.Close();
    EXPECT_FALSE(c.SelectDataSet.Active());
    EXPECT_EQ(c.SelectDataSet.RecordCount(), 0);
    EXPECT_TRUE(c.SelectDataSet.Eof());
    // The field is still there after the Close and may be read: it is null and its text empty,
    // without an error.
    EXPECT_TRUE(id.IsNull());
    EXPECT_EQ(id.AsString(), "");
    // Unlike reading a field, fetching needs an open data set. The message starts with the data
    // set's own name, without that of the form.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { c.SelectDataSet.FetchAll(); }),
              "SelectDataSet: Cannot perform this operation on a closed dataset");

    c.SelectDataSet.SetSelectSQL("select id from kinds where id < 0");
    c.SelectDataSet.Open();
    EXPECT_TRUE(c.SelectDataSet.Eof());
    // With no row at all, FetchAll and First are still allowed and must leave Eof true.
    c.SelectDataSet.FetchAll();
    c.SelectDataSet.First();
    EXPECT_TRUE(c.SelectDataSet.Eof());
    EXPECT_EQ(c.SelectDataSet.RecordCount(), 0);
    EXPECT_EQ(id.AsString(), "");
}

TEST_F(DataSet, LooksFieldsUpWithoutRegardToCase) {
    Components c(database_);
    c.AdDataBase.Open();
    TFIBStringField fio(&c.Form1, "SelectDataSetFIO", c.SelectDataSet, "FIO");
    c.SelectDataSet.SetSelectSQL("select v as fio from kinds where id = 1");
    // Persistent fields can be found before the data set is open, so both states must give the
    // same answers.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        if (open) c.SelectDataSet.Open();
        // Addresses are compared, so the lookup must return this very field and not a made one of
        // the same name.
        for (const char* name : {"FIO", "fio", "Fio"}) EXPECT_EQ(&c.SelectDataSet.FieldByName(name), &fio) << name;
        // The message repeats the name as the caller wrote it, not in the upper case of the
        // columns.
        EXPECT_EQ(MessageOf<EDatabaseError>([&] { c.SelectDataSet.FieldByName("saler_cost"); }),
                  "SelectDataSet: Field 'saler_cost' not found");
        // Letter case is ignored but blanks are not: "FIO " is another name. FindField answers
        // with a null pointer where FieldByName raises an error.
        EXPECT_EQ(c.SelectDataSet.FindField("FIO "), nullptr);
    }
    // The field goes by the column's alias. "id_bill" finds it in any case, while "id", the name
    // in the table, is unknown to the data set.
    c.updatedset.SetSelectSQL("select id as Id_Bill from kinds where id = 1");
    c.updatedset.Open();
    EXPECT_EQ(c.updatedset.FieldByName("id_bill").AsString(), "1");
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { c.updatedset.FieldByName("id"); }),
              "updatedset: Field 'id' not found");
}

TEST_F(DataSet, PersistentFieldsReadTheirKinds) {
    Components c(database_);
    c.AdDataBase.Open();
    TFIBIntegerField id(&c.Form1, "SelectDataSetID", c.SelectDataSet, "ID");
    TFIBSmallIntField s(&c.Form1, "SelectDataSetS", c.SelectDataSet, "S");
    TFIBDateField d(&c.Form1, "SelectDataSetD", c.SelectDataSet, "D");
    TFIBFloatField f(&c.Form1, "SelectDataSetF", c.SelectDataSet, "F");
    TFIBFloatField n9(&c.Form1, "SelectDataSetN9", c.SelectDataSet, "N9");
    TFIBStringField v(&c.Form1, "SelectDataSetV", c.SelectDataSet, "V");
    c.SelectDataSet.poSQLINT64ToBCD = true;
    // The select brings columns without a persistent field here, such as n18 and memo. The open
    // must succeed all the same and fill the fields that are there.
    c.SelectDataSet.SetSelectSQL("select * from kinds order by id");
    c.SelectDataSet.Open();
    // Fetches the rest but leaves the cursor on row 1, which the cases below describe.
    c.SelectDataSet.FetchAll();

    struct Case {
        const char* name;
        TField* field;
        const char* text;
        double number;
        int integer;
    };
    // A half is rounded away from zero: 1234.5 gives 1235, where rounding to the even neighbour
    // would give 1234.
    const Case first[] = {
        {"an integer", &id, "1", 1, 1},
        {"a negative small integer", &s, "-3", -3, -3},
        {"a date: the day number counts from 30 Dec 1899", &d, "29.02.2024", 45351, 45351},
        {"a double, rounded as an integer", &f, "1234,5", 1234.5, 1235},
        {"a scaled number, rounded as an integer", &n9, "1234567,89", 1234567.89, 1234568},
    };
    for (const Case& k : first) {
        SCOPED_TRACE(testing::Message() << k.name << ", field " << k.field->FieldName());
        EXPECT_FALSE(k.field->IsNull());
        EXPECT_EQ(k.field->AsString(), k.text);
        // The comparison is exact, so a scaled number must come out as the double nearest to its
        // decimal value: 123456789 with two decimals has to equal the literal 1234567.89.
        EXPECT_EQ(k.field->AsFloat(), k.number);
        EXPECT_EQ(k.field->AsInteger(), k.integer);
    }
    c.SelectDataSet.Next();  // every value but the id missing
    // A null reads as the empty text and as 0, without an error, so callers must ask IsNull to
    // tell it from a real zero.
    for (TField* field : std::initializer_list<TField*>{&s, &d, &f, &n9, &v}) {
        EXPECT_TRUE(field->IsNull()) << field->FieldName();
        EXPECT_EQ(field->AsString(), "") << field->FieldName();
        EXPECT_EQ(field->AsFloat(), 0) << field->FieldName();
        EXPECT_EQ(field->AsInteger(), 0) << field->FieldName();
    }
    c.SelectDataSet.Next();
    // Stored as -5 with two decimals. The whole part is 0 and carries no sign, so the minus must
    // not be taken from there.
    EXPECT_EQ(n9.AsString(), "-0,05");
    EXPECT_EQ(n9.AsFloat(), -0.05);
}

TEST_F(DataSet, TextsLoseTrailingBlanksOnlyAndAreNeverCutToTheirDesignedSize) {
    // Isql works in a session of its own, so the commit has to come before the components start
    // the transaction that reads these rows.
    testdb::Isql(database_, "create table names (id integer, fixed char(12), wide varchar(300));\n"
                            "insert into names values (1, ' a b', '" + std::string(280, 'x') + "   ');\n"
                            "insert into names values (2, ascii_char(9) || 'z' || ascii_char(1), 'y' || ascii_char(10));\n"
                            "commit;\n");
    Components c(database_);
    c.AdDataBase.Open();
    TFIBStringField fixed(&c.Form1, "SelectDataSetFIXED", c.SelectDataSet, "FIXED");
    TFIBStringField wide(&c.Form1, "SelectDataSetWIDE", c.SelectDataSet, "WIDE");
    // One designed size is above the column's length, 60 against 12, and the other below it, 255
    // against 300. The open must replace both.
    fixed.Size = 60;
    wide.Size = 255;
    c.SelectDataSet.SetSelectSQL("select fixed, wide from names order by id");
    c.SelectDataSet.Open();
    EXPECT_EQ(fixed.Size, 12);  // each takes its column's declared length
    EXPECT_EQ(wide.Size, 300);
    // The blank in front and the one inside stay; the padding up to 12 characters is gone.
    EXPECT_EQ(fixed.AsString(), " a b");
    // 280 characters are more than the designed 255, so a text cut to the old size would show
    // here.
    EXPECT_EQ(wide.AsString(), std::string(280, 'x'));
    c.SelectDataSet.Next();
    // Trimming takes control characters at the end as well as blanks: the padding goes, then the
    // character 1 before it. The tab in front stays.
    EXPECT_EQ(fixed.AsString(), "\tz");
    EXPECT_EQ(wide.AsString(), "y");

    // The option counts at the moment of reading: the same row gives its full text without a new
    // open.
    c.SelectDataSet.poTrimCharFields = false;
    // Three characters were stored and nine blanks fill the column up to its 12.
    EXPECT_EQ(fixed.AsString(), std::string("\tz\x01") + std::string(9, ' '));
    // A varying text has no padding, so its own line feed is all that comes back.
    EXPECT_EQ(wide.AsString(), "y\n");
}

TEST_F(DataSet, FieldsMadeFromTheColumnsReadEveryKindExactly) {
    Components c(database_);
    c.AdDataBase.Open();
    // Has to be set before the open, because it decides which kind of field is made for a 64-bit
    // column.
    c.updatedset.poSQLINT64ToBCD = true;
    c.updatedset.SetSelectSQL("select * from kinds where id = 1");
    c.updatedset.Open();
    struct Case {
        const char* name;
        const char* column;
        const char* kind;
        std::string text;
    };
    // Listed in the order of the table's columns, since the loop pairs case i with field i. The
    // binary text is built with its length, as it begins with a zero byte at which a plain literal
    // would end.
    const Case cases[] = {
        {"an integer", "ID", "Integer", "1"},
        {"a small integer", "S", "SmallInt", "-3"},
        {"a date", "D", "Date", "29.02.2024"},
        {"a double precision", "F", "Float", "1234,5"},
        {"a 32-bit scaled number", "N9", "Float", "1234567,89"},
        {"a 64-bit scaled number beyond what a double holds", "N18", "BCD", "-9999999999999999,99"},
        {"a big integer", "B", "BCD", "9223372036854775807"},
        {"a timestamp", "TS", "DateTime", "03.05.2024 10:11:12"},
        {"a time", "T", "Time", "13:14:15"},
        {"a text blob", "MEMO", "Memo", "memo text"},
        {"a binary blob", "BIN", "Blob", std::string("\0\xff\x01", 3)},
        {"a fixed text without its blanks", "C", "String", "ab"},
        {"a varying text: leading blanks stay", "V", "String", "  in ner"},
        {"a boolean", "FLAG", "Boolean", "True"},
    };
    // An ASSERT, because a further field would make the loop read past the end of the cases.
    ASSERT_EQ(c.updatedset.FieldCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < c.updatedset.FieldCount(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        TField& field = c.updatedset.Fields(i);
        EXPECT_EQ(field.FieldName(), k.column);
        EXPECT_STREQ(field.KindName(), k.kind) << k.column;
        EXPECT_EQ(field.AsString(), k.text) << k.column;
        // A made field is named after its data set and column, and its full name puts the form and
        // data set in front: "Form1.updatedset.updatedsetID" for the first.
        EXPECT_EQ(field.FullName(), std::string("Form1.updatedset.updatedset") + k.column);
    }
    // The declared length of char(10), not the two characters in the row.
    EXPECT_EQ(c.updatedset.FieldByName("c").Size, 10);
    // As a double the value loses its last digits: the nearest one is -10000000000000000, on both
    // sides of the comparison. The exact digits are in AsString alone.
    EXPECT_EQ(c.updatedset.FieldByName("n18").AsFloat(), -9999999999999999.99);
    // A value beyond the range of int is refused as a conversion error and not cut down to its low
    // bits.
    EXPECT_EQ(MessageOf<EConvertError>([&] { c.updatedset.FieldByName("b").AsInteger(); }),
              "'9223372036854775807' is not a valid integer value");
    // 45415 is the day number of 3 May 2024, and the time is the fraction of a day: 10:11:12 is
    // 36672 of 86400 seconds.
    EXPECT_EQ(c.updatedset.FieldByName("ts").AsFloat(), 45415 + (10 * 3600 + 11 * 60 + 12) / 86400.0);

    // Without the option a BIGINT is a large integer, a scaled one a number.
    c.updatedset.Close();
    c.updatedset.poSQLINT64ToBCD = false;
    // Row 1 comes first and supplies the big integer, then row 3 the small amount and the midnight
    // timestamp.
    c.updatedset.SetSelectSQL("select b, n18, ts from kinds where id = 3 or id = 1 order by id");
    c.updatedset.Open();
    EXPECT_STREQ(c.updatedset.FieldByName("B").KindName(), "Largeint");
    EXPECT_EQ(c.updatedset.FieldByName("B").AsString(), "9223372036854775807");
    EXPECT_STREQ(c.updatedset.FieldByName("N18").KindName(), "Float");
    c.updatedset.Next();
    // The column holds 0.10; as a Float field its text drops the trailing zero.
    EXPECT_EQ(c.updatedset.FieldByName("N18").AsString(), "0,1");
    EXPECT_EQ(c.updatedset.FieldByName("TS").AsString(), "03.05.2024");  // midnight: the day alone

    // Closing drops the made fields; the next open makes them anew.
    c.updatedset.Close();
    EXPECT_EQ(c.updatedset.FieldCount(), 0);
}

// The bytes of a binary blob, a period of 251 shifted for each row: no
// segment size divides it, so a piece lost, doubled, swapped or left over
// from another row shows.
std::string BlobBytes(std::size_t size, int row) {
    std::string bytes(size, '\0');
    // In row 0 the first byte is 0 and the byte at 16384, where a second piece begins, is 69. A
    // piece put in the wrong place thus differs from its first byte on.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i + static_cast<std::size_t>(row)) % 251);
    return bytes;
}

// Writes each byte as two digits in the server's form for binary literals: the byte 250 becomes
// "FA", and the bytes 0 and 250 become x'00FA'.
std::string HexLiteral(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "x'";
    // Unsigned on purpose: a plain char may be negative from 128 on, and the shifted value would
    // then be a negative index into the digits.
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text + "'";
}

// Where two byte strings first differ; npos when equal.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
    // The search ends with the shorter string. For "ab" and "abc" it stops at the end of the
    // first, and as the sizes differ the result is 2, not npos.
    const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at == a.end() && a.size() == b.size() ? std::string::npos : static_cast<std::size_t>(at - a.begin());
}

TEST_F(DataSet, ABlobIsReadWholeAcrossTheReadersSegments) {
    // The reader asks for 16384 bytes at a time. A literal is stored as one
    // segment, which the reader takes in pieces when it is longer; a blob
    // appended to is stored in many small segments and the appended part.
    constexpr std::size_t kSegment = 16384;
    // The size of the literal in the insert and of the part added by an update; with 0 there is no
    // update.
    struct Case {
        const char* name;
        std::size_t inserted;
        std::size_t appended;
    };
    // The last blob has 3 * 16384 + 5 = 49157 bytes: 29157 are inserted and 20000 appended. The
    // reader needs at least four pieces for it, the last of them short.
    const Case cases[] = {
        {"one byte short of a reader's segment", kSegment - 1, 0},
        {"exactly a reader's segment", kSegment, 0},
        {"one byte past: two pieces", kSegment + 1, 0},
        {"three reader's segments and a part, in many stored segments", 3 * kSegment + 5 - 20000, 20000},
    };
    std::string script = "create table blobs (id integer, b blob sub_type 0);\n";
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const Case& k = cases[row];
        // The row's index is both its id and the shift of its bytes, so the loop below can work
        // out the same bytes again without keeping them.
        const std::string bytes = BlobBytes(k.inserted + k.appended, row);
        const std::string id = std::to_string(row);
        script += "insert into blobs values (" + id + ", " + HexLiteral(bytes.substr(0, k.inserted)) + ");\n";
        if (k.appended)
            script += "update blobs set b = b || " + HexLiteral(bytes.substr(k.inserted)) + " where id = " + id + ";\n";
    }
    testdb::Isql(database_, script + "commit;\n");

    Components c(database_);
    c.AdDataBase.Open();
    c.updatedset.SetSelectSQL("select b from blobs order by id");
    c.updatedset.Open();
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const Case& k = cases[row];
        SCOPED_TRACE(k.name);
        // Stops the test if a row is missing, before a field is read beyond the last row.
        ASSERT_FALSE(c.updatedset.Eof());
        const std::string expected = BlobBytes(k.inserted + k.appended, row);
        const std::string read = c.updatedset.FieldByName("B").AsString();
        // Compared apart from the content, so a failure gives the two sizes and the first
        // differing position and does not print whole blobs.
        EXPECT_EQ(read.size(), expected.size());
        EXPECT_EQ(FirstDifference(read, expected), std::string::npos) << "the first byte that differs";
        c.updatedset.Next();
    }
    EXPECT_TRUE(c.updatedset.Eof());
}

TEST_F(DataSet, AnAmountsTextIsTheFloatTextOfItsNumberWhateverTheColumnStoresAndBCDStaysExact) {
    // One amount is stored in several ways per row: as a whole number of 16, 32 or 64 bits with a
    // scale, and as a double. The same value must give the same text in each Float field.
    testdb::Isql(database_, "create table amounts (id integer, n18 numeric(18,5), n9 decimal(9,5), n4 numeric(4,2),"
                            " dp double precision);\n"
                            "insert into amounts values (1, 0.00001, 0.00001, 0.05, 0.00001);\n"
                            "insert into amounts values (2, 0.0001, 0.00012, -0.5, 0.0001);\n"
                            "insert into amounts values (3, 1234567890123.45678, -1234.56789, 99.99, 1234567890123.45678);\n"
                            "insert into amounts values (4, -0.00150, 0, 0, -0.0015);\n"
                            "insert into amounts (id) values (5);\n"
                            "commit;\n");
    struct Case {
        const char* name;
        const char* n18;  // NUMERIC(18,5): 64-bit storage
        const char* n9;   // DECIMAL(9,5): 32-bit storage
        const char* n4;   // NUMERIC(4,2): 16-bit storage
        const char* dp;   // DOUBLE PRECISION, the same numbers
        const char* bcd;  // NUMERIC(18,5) under poSQLINT64ToBCD
    };
    // The limit of the fixed layout is 0.0001: a value below it changes to "1E-5". A Float text
    // has at most 15 digits, so 1234567890123.45678 keeps 13 before the comma and 2 after it. The
    // BCD text keeps all 18 and does not use an exponent, but drops trailing zeros like the
    // others.
    const Case cases[] = {
        {"below 0.0001: exponent layout", "1E-5", "1E-5", "0,05", "1E-5", "0,00001"},
        {"0.0001 and above: fixed layout", "0,0001", "0,00012", "-0,5", "0,0001", "0,0001"},
        {"more than 15 digits: rounded", "1234567890123,46", "-1234,56789", "99,99", "1234567890123,46",
         "1234567890123,45678"},
        {"trailing zeros and zero", "-0,0015", "0", "0", "-0,0015", "-0,0015"},
        {"missing", "", "", "", "", ""},
    };

    Components c(database_);
    c.AdDataBase.Open();
    TFIBFloatField n18(&c.Form1, "SelectDataSetN18", c.SelectDataSet, "N18");
    TFIBFloatField n9(&c.Form1, "SelectDataSetN9", c.SelectDataSet, "N9");
    TFIBFloatField n4(&c.Form1, "SelectDataSetN4", c.SelectDataSet, "N4");
    TFIBFloatField dp(&c.Form1, "SelectDataSetDP", c.SelectDataSet, "DP");
    c.SelectDataSet.SetSelectSQL("select n18, n9, n4, dp from amounts order by id");
    c.SelectDataSet.Open();
    // The fields a data set makes itself read the same way; under the
    // option the 64-bit column is a BCD field with its exact text.
    TpFIBDataSet made(&c.Form1, "made");
    made.SetDatabase(&c.AdDataBase);
    made.SetTransaction(&c.AdTransaction);
    made.SetSelectSQL("select n18, n9 from amounts order by id");
    made.Open();
    c.updatedset.poSQLINT64ToBCD = true;
    c.updatedset.SetSelectSQL("select n18 as bcd from amounts order by id");
    c.updatedset.Open();
    // The three data sets move in step and each is ordered by id, so one case describes the
    // current row of all of them. A Next left out for one would compare it with the wrong row.
    for (const Case& k : cases) {
        ASSERT_FALSE(c.SelectDataSet.Eof()) << k.name;
        EXPECT_EQ(n18.AsString(), k.n18) << k.name;
        EXPECT_EQ(n9.AsString(), k.n9) << k.name;
        EXPECT_EQ(n4.AsString(), k.n4) << k.name;
        EXPECT_EQ(dp.AsString(), k.dp) << k.name;
        EXPECT_EQ(made.FieldByName("N18").AsString(), k.n18) << k.name;
        EXPECT_EQ(made.FieldByName("N9").AsString(), k.n9) << k.name;
        // Makes sure that the exact text really comes from a BCD field, since for some of the rows
        // a Float field would give the same text.
        EXPECT_STREQ(c.updatedset.FieldByName("BCD").KindName(), "BCD");
        EXPECT_EQ(c.updatedset.FieldByName("BCD").AsString(), k.bcd) << k.name;
        c.SelectDataSet.Next();
        c.updatedset.Next();
        made.Next();
    }
    EXPECT_TRUE(c.SelectDataSet.Eof());
}

TEST_F(DataSet, OpensOnlyASelect) {
    Components c(database_);
    c.AdDataBase.Open();
    // A statement that the server would accept, so the refusal has to come from the data set's own
    // check of what kind of statement it is.
    c.updatedset.SetSelectSQL("delete from kinds");
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { c.updatedset.Open(); }),
              "updatedset: The select text of the data set is no select statement");
    // If the delete had run before the refusal, this commit would make it last, and the other
    // session would count 0 rows in place of 3.
    c.AdTransaction.Commit();
    EXPECT_EQ(testdb::Query(database_, "select count(*) as n from kinds").at(0).at("N"), "3");

    // A select for update is a select too.
    c.updatedset.SetSelectSQL("select id from kinds order by id for update");
    c.updatedset.Open();
    c.updatedset.FetchAll();
    EXPECT_EQ(c.updatedset.RecordCount(), 3);
}

}  // namespace
