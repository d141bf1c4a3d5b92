// The alias settings through the real settings store (QSettings, INI) in a
// file of the test's own: read when the alias name is set, written after a
// successful connect to the real server, never with the password.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QSettings>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fib/FIBErrors.h"
#include "platform/fib/TpFIBDatabase.h"
#include "platform/registry/Registry.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/TestDatabase.h"

namespace {

// The tests drive TRegistryAliasStore over an INI file in a temporary directory, either directly
// with ReadKey and WriteKey or through TpFIBDatabase, which finds the store by fib::SetAliasStore.
// Setting the alias name reads the values under this key over the configured ones, and a
// successful Open writes them back. The last tests turn to ReadInstallationSetting, which reads a
// different section and tells an absent setting from an empty or an unreadable one. The store has
// to be registered before a database gets its alias name.
const std::string kKey = "Software/FIBC_Software/Aliases/ostrel";

// Reads the raw bytes past QSettings, so that a test sees the escapes and names really on disk. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AliasStore : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // six X's.
        char dir[] = "/tmp/month-transfer-alias.XXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        dir_ = dir;
        // Only a path so far: the file comes into being with the first write, and some tests rely
        // on its absence.
        file_ = dir_ + "/settings.ini";
        store_ = std::make_unique<TRegistryAliasStore>(file_);
        fib::SetAliasStore(store_.get());
    }
    void TearDown() override {
        // The registration is a plain pointer without ownership, so it is taken back while store_
        // still exists; store_ goes only with the fixture, after this.
        fib::SetAliasStore(nullptr);
        std::filesystem::remove_all(dir_);
    }
    // Values as an administrator or an earlier start left them.
    void Store(const std::vector<std::pair<QString, QVariant>>& values) {
        // A local object, as its destructor writes pending values to disk; the file is complete
        // when this returns. Values are added to those already there, and the same name is
        // overwritten.
        QSettings settings(QString::fromStdString(file_), QSettings::IniFormat);
        for (const auto& [name, value] : values) settings.setValue(name, value);
    }
    // A connection configured as the window description does, then given
    // its alias name.
    void Configure(TpFIBDatabase& db, const std::string& dbName) {
        db.SetDBName(dbName);
        db.DBParams = {"lc_ctype=WIN1251", "user_name=sysdba", "password=" + testdb::Password()};
        db.SetSQLDialect(3);
        // Has to come last: this call reads the store and lays its values over the name,
        // parameters and dialect set above. Set earlier, the alias values would be overwritten by
        // the description's.
        db.SetAliasName("ostrel");
    }

    std::string dir_;
    std::string file_;
    std::unique_ptr<TRegistryAliasStore> store_;
};

using Lines = std::vector<std::string>;

TEST_F(AliasStore, WhatIsReadAtStartUp) {
    const std::string password = "password=" + testdb::Password();
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QVariant>> stored;
        std::string dbName;
        Lines params;
        int dialect;
    };
    const QString k = QString::fromStdString(kKey) + "/";
    // In the third case the stored lc_ctype and user_name change their lines in place, the
    // password line stays, and the role, which had no line, goes to the end; the dialect turns
    // from 3 to 1. In the fourth the empty texts take out two of the three lines, the empty role
    // adds none, and only the password is left. A value that is not stored leaves its setting
    // alone, as the database name there shows.
    const Case cases[] = {
        {"no settings file: the description holds", {}, "here:ostrel",
         {"lc_ctype=WIN1251", "user_name=sysdba", password}, 3},
        {"a key on the path missing: nothing is read",
         {{"Software/FIBC_Software/Aliases/other/user_name", "OTHER"}, {"Software/FIBC_Software/SQL_DIALECT", "1"}},
         "here:ostrel", {"lc_ctype=WIN1251", "user_name=sysdba", password}, 3},
        {"every value replaces its setting, a role adds a line",
         {{k + "Database Name", "there:ostrel"}, {k + "user_name", "OPER"}, {k + "lc_ctype", "UTF8"},
          {k + "sql_role_name", "SALES"}, {k + "SQL_DIALECT", "1"}},
         "there:ostrel", {"lc_ctype=UTF8", "user_name=OPER", password, "sql_role_name=SALES"}, 1},
        {"empty texts remove their lines",
         {{k + "user_name", ""}, {k + "lc_ctype", ""}, {k + "sql_role_name", ""}},
         "here:ostrel", {password}, 3},
        {"the installation's settings are no alias settings",
         {{"Installation/password", "secret"}, {"Installation/user_name", "x"}},
         "here:ostrel", {"lc_ctype=WIN1251", "user_name=sysdba", password}, 3},
    };
    for (const auto& c : cases) {
        // Store adds to an existing file, so without this the values of one case would still be
        // found in the next.
        std::filesystem::remove(file_);
        Store(c.stored);
        TpFIBDatabase db;
        Configure(db, "here:ostrel");
        EXPECT_EQ(db.DBName(), c.dbName) << c.name;
        EXPECT_EQ(db.DBParams, c.params) << c.name;
        EXPECT_EQ(db.SQLDialect(), c.dialect) << c.name;
    }
}

TEST_F(AliasStore, ADialectBelowOneStopsTheStart) {
    // "0" is a number but out of range and gives the client error; "three" is no number and fails
    // earlier, in the conversion. Configure itself sets a valid 3, so the stored text is what
    // raises.
    Store({{QString::fromStdString(kKey) + "/SQL_DIALECT", "0"}});
    TpFIBDatabase db;
    EXPECT_EQ(testerror::MessageOf<EFIBClientError>([&] { Configure(db, "here:ostrel"); }), "SQL Dialect invalid");
    Store({{QString::fromStdString(kKey) + "/SQL_DIALECT", "three"}});
    // A new object, since the error left the first one only partly configured.
    TpFIBDatabase other;
    EXPECT_THROW(Configure(other, "here:ostrel"), EConvertError);
}

TEST_F(AliasStore, TheFileAsAnAdministratorWritesIt) {
    // The unnamed stream is closed at the end of the statement, so the file is complete before it
    // is read. In Qt's INI form a backslash parts the levels of a key and %20 stands for a blank,
    // which makes these lines children of kKey.
    std::ofstream(file_) << "[Software]\n"
                            "FIBC_Software\\Aliases\\ostrel\\Database%20Name=db-host:ostrel\n"
                            "FIBC_Software\\Aliases\\ostrel\\user_name=OPER\n"
                            "FIBC_Software\\Aliases\\ostrel\\sql_role_name=a, b\n";  // a list, not a text
    const auto values = store_->ReadKey(kKey);
    ASSERT_TRUE(values);
    // Three lines are written and two come back: the value with the bare comma is left out and
    // does not make the whole key fail.
    EXPECT_EQ(values->size(), 2u);
    EXPECT_EQ(std::get<std::string>(values->at("Database Name")), "db-host:ostrel");
    EXPECT_EQ(std::get<std::string>(values->at("user_name")), "OPER");
}

TEST_F(AliasStore, TextsComeBackByteForByte) {
    // Each text tries something that could be lost on the way: letters beyond ASCII, bytes that
    // are not valid UTF-8, the INI format's own characters (= ; " and backslash), and blanks at
    // both ends.
    const std::vector<std::pair<std::string, std::string>> written = {
        {"Database Name", "сервер:ostrel"}, {"user_name", "\xCE\xCF\xC5\xD0"}, {"lc_ctype", "a=b;c\"d\\e"},
        {"sql_role_name", " x "}, {"SQL_DIALECT", "3"}};
    store_->WriteKey(kKey, written);
    // Read through a second store object, so nothing kept in store_ itself can supply the answer.
    const auto values = TRegistryAliasStore(file_).ReadKey(kKey);
    ASSERT_TRUE(values);
    for (const auto& [name, text] : written) EXPECT_EQ(std::get<std::string>(values->at(name)), text) << name;
}

TEST_F(AliasStore, ASuccessfulConnectWritesTheFiveValuesAndNoPassword) {
    // The client library can take a user and password from these variables; without them the
    // connect rests on DBParams alone. The change holds for the whole process.
    unsetenv("ISC_USER");
    unsetenv("ISC_PASSWORD");
    const std::string database = testdb::CreateDatabase("gui_alias_store");
    {
        TpFIBDatabase db;
        Configure(db, database);
        db.Open();
        db.Close();
    }
    const auto values = store_->ReadKey(kKey);
    ASSERT_TRUE(values);
    // The role was never configured and is still written, as an empty text, and the dialect is
    // written as text. Comparing the whole map also rules out a sixth value.
    const fib::TAliasStore::Values expected = {{"Database Name", database}, {"user_name", "sysdba"},
                                          {"lc_ctype", "WIN1251"}, {"sql_role_name", ""}, {"SQL_DIALECT", "3"}};
    EXPECT_EQ(*values, expected);
    const std::string text = ReadFile(file_);
    EXPECT_NE(text.find("FIBC_Software\\Aliases\\ostrel\\Database%20Name="), std::string::npos) << text;
    // Two searches, as either alone would miss something: the value could be stored under another
    // name, and the name could be stored with another value.
    EXPECT_EQ(text.find(testdb::Password()), std::string::npos) << text;
    EXPECT_EQ(text.find("password"), std::string::npos) << text;

    // The next start reads them back over the description.
    TpFIBDatabase next;
    Configure(next, "elsewhere:ostrel");
    // The stored name wins over "elsewhere:ostrel", which closes the circle from Open's write to
    // the next SetAliasName.
    EXPECT_EQ(next.DBName(), database);
}

TEST_F(AliasStore, AFailedConnectWritesNothing) {
    unsetenv("ISC_USER");
    unsetenv("ISC_PASSWORD");
    const std::string database = testdb::CreateDatabase("gui_alias_store_failed");
    TpFIBDatabase db;
    Configure(db, database);
    // Set after Configure, which puts in the right password, and before Open. The alias name has
    // been read by then, so only the connect is affected.
    db.DBParams = {"lc_ctype=WIN1251", "user_name=sysdba", "password=wrong-" + testdb::Password()};
    EXPECT_THROW(db.Open(), EFIBInterBaseError);
    // Configure only reads, so the file's absence shows that neither the alias name nor the failed
    // Open created it.
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_FALSE(store_->ReadKey(kKey));
}

TEST_F(AliasStore, WritingKeepsAPrivateFilePrivate) {
    Store({{"Installation/password", "secret"}});
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
    // The key is new to a file that already has another section; a write that put a fresh file in
    // its place could lose both the mode and that section.
    store_->WriteKey(kKey, {{"Database Name", "h:ostrel"}});
    struct stat st {};
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadInstallationSetting("password", file_).text, "secret");
}

TEST_F(AliasStore, InstallationSettingsAsTheProgramWritesThem) {
    using State = TInstallationSetting::State;
    EXPECT_EQ(ReadInstallationSetting("password", file_).state, State::Absent);
    // An empty text is a setting that is there: it has to give Text with "", while Absent is kept
    // for a missing file, as above, or a missing name, as in the last check.
    Store({{"Installation/password", ""}, {"Installation/other", "x"}});
    EXPECT_EQ(ReadInstallationSetting("password", file_).state, State::Text);
    EXPECT_EQ(ReadInstallationSetting("password", file_).text, "");
    // Written through QSettings, which quotes and escapes as needed, so even blanks at the ends, a
    // comma and a semicolon come back unchanged. Typed by hand without quotes they would not.
    Store({{"Installation/password", " p=ss, w;o\\r\"d "}});
    EXPECT_EQ(ReadInstallationSetting("password", file_).text, " p=ss, w;o\\r\"d ");
    EXPECT_EQ(ReadInstallationSetting("nothing", file_).state, State::Absent);
}

// The [Installation] section as an installer types it into the file.
TEST_F(AliasStore, InstallationSettingsAsAnInstallerWritesThem) {
    using State = TInstallationSetting::State;
    struct Case {
        const char* name;
        const char* line;
        State state;
        std::string text;
    };
    // The expected texts follow QSettings' reading of INI values. In back\slash the pair \s is no
    // known escape and both characters go, which leaves "back" and "lash". A leading @ marks a
    // value of a special type, so @Rect(1 2 3 4) reads as a rectangle and only the doubled @@
    // gives the text. Its raw string needs the delimiter x, because the text itself contains a
    // parenthesis followed by a quote, which would end a plain one.
    const Case cases[] = {
        {"a plain password", "password=s3cret", State::Text, "s3cret"},
        {"an empty one", "password=", State::Text, ""},
        {"quoted, with comma, semicolon, backslash, double quote and blanks",
         R"(password=" a,b; c\\d\"e ")", State::Text, R"( a,b; c\d"e )"},
        {"quoted, a leading @ doubled", R"x(password="@@Rect(1 2 3 4)")x", State::Text, "@Rect(1 2 3 4)"},
        {"unquoted, a semicolon starts a comment", "password=semi;colon", State::Text, "semi"},
        {"unquoted, a backslash escapes", R"(password=back\slash)", State::Text, "backlash"},
        {"unquoted, the blanks at the ends go", "password=  padded  ", State::Text, "padded"},
        {"unquoted, a comma makes a list", "password=Sec1,Sec2", State::NotAText, ""},
        {"a value of another kind", "password=@Rect(1 2 3 4)", State::NotAText, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own for each case: QSettings keeps what it read of a
        // file until the file's size or time changes.
        const std::string file = dir_ + "/installer-" + std::to_string(++n) + ".ini";
        // The temporary stream closes the file at the end of the statement, before the setting is
        // read from it.
        std::ofstream(file) << "[Installation]\n" << c.line << "\n";
        const TInstallationSetting setting = ReadInstallationSetting("password", file);
        EXPECT_EQ(setting.state, c.state) << c.name;
        EXPECT_EQ(setting.text, c.text) << c.name;
        // A problem text belongs to NotAText only; for a setting that was read it has to be empty.
        if (c.state != State::NotAText) {
            EXPECT_EQ(setting.problem, "") << c.name;
            continue;
        }
        // Names the setting and its file, never the value.
        EXPECT_EQ(setting.problem, "The setting [Installation] password in " + file +
                                       " does not read as one text (a comma outside double quotes makes a"
                                       " list); write it in double quotes")
            << c.name;
    }
}

}  // namespace
