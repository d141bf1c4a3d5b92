// The main window as its description makes it, on the offscreen platform:
// texts, places, fonts, keys and focus, the database components' settings,
// and runs started from the keyboard against the test server's alias
// database, with the error box an error ends them in.
#include <unistd.h>

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fib/FIBErrors.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/StdCtrls.h"
#include "resources/TFORM1.h"
#include "tests/gui/GuiTest.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/TestDatabase.h"
#include "transfer/Statements.h"

namespace fs = std::filesystem;

namespace {

using guitest::BoxWatcher;

// Binary mode keeps the carriage returns, so a test can compare the log byte for byte with
// "30\r\n". A file that cannot be opened gives the empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Turns each run of blanks into one space and drops those at both ends: " a\r\n  b " becomes "a
// b". A blank is skipped while the result is empty or already ends in a space, so at most one
// space is left to remove at the end.
std::string Collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The local QSettings object writes its changes to the file when it is destroyed on return, so
// whatever opens the file next finds the value.
void StoreSetting(const QString& key, const QVariant& value) {
    QSettings settings(QString::fromStdString(guitest::SettingsFile()), QSettings::IniFormat);
    settings.setValue(key, value);
}

// The settings file as an installer types it.
void WriteSettingsFile(const std::string& text) {
    // An ofstream creates the file but not its directory, and after RemoveSettings() on a fresh
    // configuration directory the month-transfer directory may not exist yet.
    fs::create_directories(fs::path(guitest::SettingsFile()).parent_path());
    // Truncation drops whatever was stored before, so the text is the whole content. The unnamed
    // stream closes at the end of the statement, and the file is complete on return.
    std::ofstream(guitest::SettingsFile(), std::ios::binary | std::ios::trunc) << text;
}

const QString kAlias = "Software/FIBC_Software/Aliases/ostrel/";

// Form1 as the program makes it, with the settings store in place.
class MainWindow : public ::testing::Test {
protected:
    // Every test starts without a settings file, so a test that needs settings stores them after
    // this and before Create(). The library gets a bare pointer to store_, which TearDown() has to
    // take back.
    void SetUp() override {
        guitest::RemoveSettings();
        fib::SetAliasStore(&store_);
    }
    // The form goes while the alias store is still registered, and the registration goes before
    // store_ is destroyed with the fixture; otherwise a pointer to a dead store would be left for
    // the next test.
    void TearDown() override {
        form_.reset();
        fib::SetAliasStore(nullptr);
    }
    // As the start-up does it: the password setting from the store's file.
    TForm1& Create() {
        // The password setting is read here, at the call, and handed over as a value; a change to
        // the file after this does not reach the form through this argument.
        form_ = CreateForm1(*Application, ReadInstallationSetting("password", store_.FileName()));
        return *form_;
    }
    // Key clicks and focus checks need an active window, so this waits for the activation. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    TForm1& ShowCreated() {
        Create();
        form_->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_->Widget()));
        return *form_;
    }

    // Declared before form_, so that by the order of member destruction, too, the store outlives
    // the form.
    TRegistryAliasStore store_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindow, TextsOfTheWindow) {
    TForm1& form = Create();
    EXPECT_EQ(form.Caption(), "Подтверждения в продажу");
    EXPECT_EQ(form.Label1.Caption(),
              "Внимание! Обратная операция невозможна!\r\n"
              "Будьте внимательны при запуске программы,\r\n"
              "переводит ВСЕ подтверждения ТЕКУЩЕГО месяца\r\n"
              "в ПРОДАЖУ\r\n"
              "Работает долго.");
    // Five lines have four breaks between them. Counting '\n' in the text Qt draws shows that the
    // caption arrived with its lines intact, whether or not the carriage returns are still there.
    EXPECT_EQ(qobject_cast<QLabel*>(form.Label1.Widget())->text().count('\n'), 4);
    EXPECT_EQ(form.Button1.Caption(), "Начать");
    EXPECT_EQ(form.LabeledEdit1.Text(), "server");
    EXPECT_EQ(form.LabeledEdit1.LabelCaption(), "Сервер БД:");
    // Creation alone makes the form the main form; it has not been shown here.
    EXPECT_EQ(Application->MainForm(), &form);
}

TEST_F(MainWindow, PlacesSizesAndFonts) {
    TForm1& form = ShowCreated();
    QWidget* window = form.Widget();
    EXPECT_EQ(window->pos(), QPoint(449, 434));
    QWidget* label = form.Label1.Widget();
    // 281 x 167 outside is 273 x 140 inside; wider only when the face the
    // system drew the warning in needs it.
    const int needed = label->geometry().right() + 1 + 8;
    // QRect::right() is the last pixel inside, hence the + 1 for the edge, and 8 is the margin the
    // label also has on its left. A label 257 wide gives 8 + 257 + 8 = 273, the designed width; at
    // 258 the window has to be 274 wide.
    EXPECT_EQ(window->size(), QSize(std::max(273, needed), 140));

    EXPECT_EQ(label->pos(), QPoint(8, 64));
    EXPECT_EQ(label->size(), label->sizeHint());  // sized to its text
    // The mask leaves the vertical alignment out of the comparison, since alignment() returns both
    // in one value.
    EXPECT_EQ(qobject_cast<QLabel*>(label)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(form.Button1.Widget()->geometry(), QRect(100, 32, 75, 25));
    EXPECT_EQ(form.LabeledEdit1.Widget()->geometry(), QRect(100, 8, 121, 19));
    // The label hangs on the field: the field starts at 100, so the label ends at 97, whatever its
    // width. The left edge depends on the font, so 97 - 59 = 38 is checked just when the text
    // comes out 59 wide.
    const QRect attached = form.LabeledEdit1.LabelWidget()->geometry();
    EXPECT_EQ(attached.top(), 11);
    EXPECT_EQ(attached.right() + 1, 97);  // the spacing of 3 before the field
    if (attached.width() == 59) {
        EXPECT_EQ(attached.left(), 38);
    }

    // QFont::family() returns the name that was asked for, not the face the system found, so these
    // checks hold on a machine without that font.
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(form.Button1.Widget()->font().family(), "MS Sans Serif");
    EXPECT_EQ(form.LabeledEdit1.LabelWidget()->font().pixelSize(), 11);
    EXPECT_EQ(label->font().family(), "е");  // as it stands; the system picks the face
    EXPECT_EQ(label->font().pixelSize(), 11);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The red belongs to the label's own palette; this shows that it was not set on the window,
    // from where other controls would inherit it.
    EXPECT_NE(window->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
    EXPECT_TRUE(window->autoFillBackground());

    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(window->isWindow());
    // A default or auto-default button can be pressed by Enter while another control has the
    // focus. With both off, Enter in the server field must not start a transfer, which WindowRun
    // checks by its effect.
    EXPECT_FALSE(qobject_cast<QPushButton*>(form.Button1.Widget())->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(form.Button1.Widget())->autoDefault());
}

TEST_F(MainWindow, TheButtonHasTheFocusFirstAndTabMovesIt) {
    TForm1& form = ShowCreated();
    EXPECT_EQ(form.Button1.TabOrder(), 0);
    EXPECT_EQ(form.LabeledEdit1.TabOrder(), 1);
    // The focus arrives through the event loop after the window is shown, so it is waited for and
    // not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.Button1.Widget(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.LabeledEdit1.Widget());
    // Button and field are the whole tab cycle, so the second Tab wraps round to the button, and
    // Backtab from there wraps the other way to the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Button1.Widget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form.LabeledEdit1.Widget());
}

TEST_F(MainWindow, TheDatabaseComponentsAsDescribed) {
    TForm1& form = Create();
    char host[256] = {};
    // One byte less than the buffer is offered, so the last zero stays and the name is terminated
    // even if gethostname() had to cut it.
    gethostname(host, sizeof host - 1);
    // With no "Database Name" stored for the alias, the name is made of this machine's host name
    // and the alias; TheAliasSettingsReadAtCreation covers the stored case.
    EXPECT_EQ(form.AdDataBase.DBName(), std::string(host) + ":ostrel");
    // No password setting: no password line.
    EXPECT_EQ(form.AdDataBase.DBParams, (std::vector<std::string>{"lc_ctype=WIN1251", "user_name=sysdba"}));
    EXPECT_EQ(form.AdDataBase.SQLDialect(), 3);
    EXPECT_EQ(form.AdDataBase.AliasName(), "ostrel");
    EXPECT_EQ(form.AdDataBase.DefaultTransaction, &form.AdTransaction);
    EXPECT_EQ(form.AdDataBase.Timeout, 0);
    EXPECT_EQ(form.AdDataBase.FullName(), "Form1.AdDataBase");
    EXPECT_EQ(form.AdTransaction.DefaultDatabase(), &form.AdDataBase);
    EXPECT_EQ(form.AdTransaction.TimeoutAction, TARollback);
    EXPECT_EQ(form.AdTransaction.TPBMode, tpbReadCommitted);

    TpFIBDataSet& select = form.SelectDataSet;
    EXPECT_EQ(select.Database(), &form.AdDataBase);
    EXPECT_EQ(select.Transaction(), &form.AdTransaction);
    EXPECT_TRUE(select.poSQLINT64ToBCD && select.dcForceOpen && select.oNoForceIsNull && select.poTrimCharFields);
    // The design-time text is the month's statement for January 2005.
    const TFormatSettings saved = FormatSettings;
    // The design-time text has its dates as dd.MM.yyyy, so the generated statement can match it
    // just with this format. FormatSettings is global, which is why the old value is put back
    // right after the comparison.
    FormatSettings.ShortDateFormat = "dd.MM.yyyy";
    FormatSettings.DateSeparator = '.';
    // The 20th is handed over and the text still starts from 01.01.2005: the month counts, not the
    // day. Collapsed() takes line breaks and indentation out of the comparison.
    EXPECT_EQ(Collapsed(select.SelectSQL()), Collapsed(MonthConfirmationsSelect({2005, 1, 20})));
    FormatSettings = saved;
    EXPECT_NE(select.SelectSQL().find("'01.01.2005'"), std::string::npos);
    int lines = 1;
    // The count starts at 1 because a text without a break is one line; each step goes 2 on, past
    // the pair just found. 28 breaks give 29 lines.
    for (size_t at = 0; (at = select.SelectSQL().find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 29);

    EXPECT_EQ(form.SelectDataSetNAME.Size, 60);
    EXPECT_EQ(form.SelectDataSetFIO.Size, 255);
    EXPECT_EQ(form.SelectDataSetDISCOUNT_NAME.Size, 255);
    // The fields have different classes, and a braced list in a range-for needs one element type,
    // hence the casts to the common base.
    for (TField* text : {static_cast<TField*>(&form.SelectDataSetNAME), static_cast<TField*>(&form.SelectDataSetFIO),
                         static_cast<TField*>(&form.SelectDataSetDISCOUNT_NAME)})
        EXPECT_FALSE(text->EmptyStrToNull) << text->Name();
    for (TField* amount : {static_cast<TField*>(&form.SelectDataSetREAL_COST_PR),
                           static_cast<TField*>(&form.SelectDataSetPRICE_COST),
                           static_cast<TField*>(&form.SelectDataSetSALER_COST)})
        EXPECT_EQ(amount->DisplayFormat, "0.00") << amount->Name();
    EXPECT_EQ(form.SelectDataSetID_SALER.FullName(), "Form1.SelectDataSetID_SALER");

    EXPECT_EQ(form.updatedset.Database(), &form.AdDataBase);
    EXPECT_EQ(form.updatedset.Transaction(), &form.AdTransaction);
    EXPECT_TRUE(form.updatedset.poSQLINT64ToBCD && form.updatedset.dcForceOpen);
    EXPECT_FALSE(form.updatedset.oNoForceIsNull);
    EXPECT_EQ(form.OperQuery.Database(), &form.AdDataBase);
    EXPECT_EQ(form.OperQuery.Transaction(), &form.AdTransaction);
    EXPECT_TRUE(form.OperQuery.qoStartTransaction);
    EXPECT_FALSE(form.OperQuery.qoAutoCommit);
}

TEST_F(MainWindow, ThePasswordLineComesFromTheSettingItIsHanded) {
    using State = TInstallationSetting::State;
    const std::vector<std::string> noPassword = {"lc_ctype=WIN1251", "user_name=sysdba"};
    struct Case {
        const char* name;
        TInstallationSetting setting;
        std::vector<std::string> params;
    };
    // The empty text and the missing setting must stay apart: the first gives a "password=" line
    // with nothing after it, the second no line at all. A setting that is not one text gives no
    // line either, but also blocks the connect.
    const Case cases[] = {
        {"a text", {State::Text, "s3cret", ""}, {"lc_ctype=WIN1251", "user_name=sysdba", "password=s3cret"}},
        {"the empty text", {State::Text, "", ""}, {"lc_ctype=WIN1251", "user_name=sysdba", "password="}},
        {"no setting", {}, noPassword},
        {"not one text", {State::NotAText, "", "what the installer hears"}, noPassword},
    };
    for (const Case& c : cases) {
        // The form is built and loaded directly, so each case gets exactly the setting in the
        // table, not what the settings file holds, and starts from a fresh set of parameters.
        TForm1 form(Application);
        LoadTFORM1(form, c.setting);
        EXPECT_EQ(form.AdDataBase.DBParams, c.params) << c.name;
        if (c.setting.state != State::NotAText) {
            // A BeforeConnect handler is installed just for the setting that is not one text; the
            // other cases must leave it unset.
            EXPECT_FALSE(form.AdDataBase.BeforeConnect) << c.name;
            continue;
        }
        // Every connect stops there, before anything goes to the server.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Opening twice shows that the handler is still in place after its first exception, so
            // a second try cannot slip through to the server.
            EXPECT_EQ(testerror::MessageOf<EFIBClientError>([&] { form.AdDataBase.Open(); }),
                      "what the installer hears");
            EXPECT_FALSE(form.AdDataBase.Connected());
        }
    }

    // The description reads no password of its own from the settings file.
    StoreSetting("Installation/password", "s3cret");
    TForm1 bare(Application);
    // Without the second argument the result equals the "no setting" case, although a password is
    // stored in the file.
    LoadTFORM1(bare);
    EXPECT_EQ(bare.AdDataBase.DBParams, noPassword);
}

TEST_F(MainWindow, TheAliasSettingsReadAtCreation) {
    StoreSetting("Installation/password", "s3cret");
    StoreSetting(kAlias + "user_name", "");
    StoreSetting(kAlias + "sql_role_name", "SALES");
    StoreSetting(kAlias + "Database Name", "dbhost:ostrel");
    TForm1& form = Create();
    // The stored alias settings change the designed parameters: the empty user_name removes the
    // user_name=sysdba line, the role adds one at the end, and the password line stays where it
    // was.
    EXPECT_EQ(form.AdDataBase.DBParams,
              (std::vector<std::string>{"lc_ctype=WIN1251", "password=s3cret", "sql_role_name=SALES"}));
    EXPECT_EQ(form.AdDataBase.DBName(), "dbhost:ostrel");
}

TEST_F(MainWindow, ADialectBelowOneStopsTheCreation) {
    StoreSetting(kAlias + "SQL_DIALECT", "0");
    EXPECT_EQ(testerror::MessageOf<EFIBClientError>([&] { Create(); }), "SQL Dialect invalid");
    // The exception leaves Create() before form_ is assigned, so the fixture holds no form; the
    // application must not keep the failed one as its main form either.
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// Runs started from the window against the alias database.
class WindowRun : public MainWindow {
protected:
    // The base SetUp() comes first because it deletes the settings file, which would take the
    // password stored below with it. The two ISC_ variables are cleared because the Firebird
    // client falls back on them when a connect names no user or password.
    void SetUp() override {
        MainWindow::SetUp();
        unsetenv("ISC_USER");
        unsetenv("ISC_PASSWORD");
        db_ = testdb::AliasDatabase();
        testdb::ClearTables(db_);
        // The run opens tmp.txt by its bare name, so each test works in a directory of its own.
        // The process id keeps test programs that run at the same time apart.
        dir_ = fs::temp_directory_path() / ("gui-run-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        savedCwd_ = fs::current_path();
        fs::current_path(dir_);
        StoreSetting("Installation/password", QString::fromStdString(testdb::Password()));

        // The run transfers the current month, so the test row has to be dated by today's clock:
        // in February 2025 it would run from '2025-02-01' to '2025-02-28'.
        const TDate today = Date();
        const auto day = [&](int d) {
            char text[16];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", today.Year, today.Month, d);
            return std::string(text);
        };
        // One confirmation, 40, of billboard 30, with saled at 0, is what a successful run
        // transfers. The commit is needed for the program's own connection to see the rows.
        testdb::Isql(db_,
                     "insert into managers (id, fio) values (1, 'Petrov');\n"
                     "insert into clients (id, name) values (2, 'Reklama');\n"
                     "insert into billboards (id, cost, net_cost, id_saler) values (30, 1000, 800, 4);\n"
                     "insert into condition (id, id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr, real_cost_pr, saled)"
                     " values (40, 30, 1, 2, '" + day(1) + "', '" + day(DaysInAMonth(today.Year, today.Month)) +
                     "', 1, 900, 0);\n"
                     "commit;\n");
    }
    // The form and its database component go before the tables are cleared, and the working
    // directory is left before it is deleted.
    void TearDown() override {
        MainWindow::TearDown();
        fs::current_path(savedCwd_);
        fs::remove_all(dir_);
        testdb::ClearTables(db_);
    }
    // Counts through a connection of the test's own, so it sees what the program committed and not
    // what is still open in its transaction.
    size_t Sales() { return testdb::Query(db_, "select id from attachments").size(); }
    // The run expects an existing log and ends with "File not found." otherwise, so every test
    // that wants to get past that point calls this first.
    void MakeLog() { std::ofstream(dir_ / "tmp.txt", std::ios::binary).close(); }
    std::string Log() { return ReadFile(dir_ / "tmp.txt"); }

    std::string db_;
    fs::path dir_;
    fs::path savedCwd_;
};

TEST_F(WindowRun, EnterOnTheButtonTransfersTheMonthAndEnterInTheFieldDoesNot) {
    MakeLog();
    TForm1& form = ShowCreated();
    QLineEdit* field = qobject_cast<QLineEdit*>(form.LabeledEdit1.Widget());
    field->setFocus();
    field->selectAll();
    // The text was selected first, so the typed host replaces "server" and is not added to it.
    QTest::keyClicks(field, QString::fromStdString(testdb::Host()));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Sales(), 0u);
    EXPECT_EQ(Log(), "");

    BoxWatcher watcher;
    form.Button1.Widget()->setFocus();
    // The key press runs the whole transfer before keyClick() returns. A box would wait in an
    // event loop of its own, where the watcher's timer closes it, so the checks can follow
    // directly.
    QTest::keyClick(form.Button1.Widget(), Qt::Key_Return);
    // The streamed message is evaluated just when the check fails, so Seen()[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen()[0].text.toStdString();  // a completed run says nothing
    const auto sales = testdb::Query(db_, "select id_bill, id_cond, id_client from attachments");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0].at("ID_BILL"), "30");
    EXPECT_EQ(sales[0].at("ID_COND"), "40");
    EXPECT_EQ(testdb::Query(db_, "select saled from condition where id = 40")[0].at("SALED"), "1");
    // The log gets the billboard's ID, 30, not the confirmation's, 40.
    EXPECT_EQ(Log(), "30\r\n");
    EXPECT_EQ(form.LabeledEdit1.Text(), testdb::Host());  // the field keeps its text
    EXPECT_FALSE(form.AdDataBase.Connected());
}

TEST_F(WindowRun, AnErrorEndsTheRunInTheBoxAndTheWindowTakesANewRun) {
    TForm1& form = ShowCreated();
    form.LabeledEdit1.SetText(testdb::Host());
    {
        // No log file in the working directory.
        BoxWatcher watcher;
        // Space presses the button as Enter does. The watcher lives in this block, so it counts
        // the boxes of this run alone.
        QTest::keyClick(form.Button1.Widget(), Qt::Key_Space);
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].text, "File not found.");
        EXPECT_EQ(watcher.Seen()[0].title, QString::fromStdString(Application->Title()));
        EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(watcher.Seen()[0].parent, form.Widget());
    }
    EXPECT_EQ(Sales(), 0u);
    // The focus has to come back to the button once the box is gone, so that the user can press
    // again; it comes through the event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.Button1.Widget(); }));

    {
        // A server that is not there: the database's message ends with a
        // line break and gets no full stop.
        MakeLog();
        // The part after the slash is the port, and the test counts on nothing listening on port
        // 1.
        form.LabeledEdit1.SetText("localhost/1");
        BoxWatcher watcher;
        QTest::keyClick(form.Button1.Widget(), Qt::Key_Return);
        ASSERT_EQ(watcher.Seen().size(), 1u);
        const QString text = watcher.Seen()[0].text;
        EXPECT_TRUE(text.startsWith("Form1.AdDataBase:\n")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("\n")) << text.toStdString();
        // The parameters of the failed connect include the password, and the box must not show it
        // to whoever stands at the screen.
        EXPECT_FALSE(text.contains(QString::fromStdString(testdb::Password())));
    }

    // The same form is used after both failures, with nothing but the server's name corrected. One
    // sale shows that the failed runs transferred nothing and left the form able to run.
    form.LabeledEdit1.SetText(testdb::Host());
    BoxWatcher watcher;
    QTest::keyClick(form.Button1.Widget(), Qt::Key_Return);
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(Sales(), 1u);
    EXPECT_EQ(Log(), "30\r\n");
}

TEST_F(WindowRun, TheFirstConnectWritesTheAliasSettingsWithoutThePassword) {
    MakeLog();
    TForm1& form = ShowCreated();
    form.LabeledEdit1.SetText(testdb::Host());
    QTest::keyClick(form.Button1.Widget(), Qt::Key_Return);
    ASSERT_EQ(Sales(), 1u);
    QSettings settings(QString::fromStdString(guitest::SettingsFile()), QSettings::IniFormat);
    EXPECT_EQ(settings.value(kAlias + "Database Name").toString().toStdString(), testdb::AliasDatabase());
    EXPECT_EQ(settings.value(kAlias + "user_name").toString(), "sysdba");
    EXPECT_EQ(settings.value(kAlias + "lc_ctype").toString(), "WIN1251");
    // A missing key would read as the empty text too; the count of five keys below covers that
    // case.
    EXPECT_EQ(settings.value(kAlias + "sql_role_name").toString(), "");
    EXPECT_EQ(settings.value(kAlias + "SQL_DIALECT").toString(), "3");
    // Inside the group keys are relative, so the checks with the full kAlias path had to come
    // first. Five keys are those checked above, which leaves no room for a password key; the loop
    // makes sure that the password is not stored under another name.
    settings.beginGroup(kAlias);
    EXPECT_EQ(settings.childKeys().size(), 5);
    for (const QString& key : settings.childKeys())
        EXPECT_NE(settings.value(key).toString().toStdString(), testdb::Password()) << key.toStdString();
}

TEST_F(WindowRun, AConfirmationWithoutAnIDEndsTheRunInTheBox) {
    MakeLog();
    // A copy of the month's confirmation, without an ID, after it.
    testdb::Isql(db_,
                 "insert into condition (id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr, real_cost_pr, saled)"
                 " select id_bill, pr, id_cl_pr, ppr_s, ppr_e, id_man_pr, real_cost_pr, saled"
                 " from condition where id = 40;\n"
                 "commit;\n");
    TForm1& form = ShowCreated();
    form.LabeledEdit1.SetText(testdb::Host());
    BoxWatcher watcher;
    QTest::keyClick(form.Button1.Widget(), Qt::Key_Return);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text,
              "The confirmation of billboard 30 has no ID: the run stopped before transferring it.");
    // The first confirmation was already committed when the second one failed, and the error does
    // not take it back: its sale and its log line stay.
    EXPECT_EQ(Sales(), 1u);
    EXPECT_EQ(Log(), "30\r\n");
}

// A password that holds what the INI syntax reads otherwise (a comma, a
// semicolon, a backslash, a double quote, blanks), written in double quotes
// with the backslash escapes, as the README shows.
TEST_F(WindowRun, AQuotedPasswordHoldingIniCharactersConnects) {
    // The leading blank matters: a reader that trims the value or does not resolve the escapes
    // ends up with another password, and the server refuses the connect.
    const std::string password = R"( a,b;c\d"e f)";
    std::string grants;
    // A new user has no rights on the tables, so it gets them for each table listed here.
    for (const char* table :
         {"managers", "clients", "billboards", "discount", "condition", "attachments", "bill_cond"})
        grants += std::string("grant all on ") + table + " to user MT_QUOTED;\n";
    // "create or alter" also works when an earlier run broke off before the drop at the end and
    // left the user behind.
    testdb::Isql(db_, "create or alter user MT_QUOTED password '" + password + "';\n" + grants + "commit;\n");
    // This replaces the file with the password that SetUp() stored, and has to come before the
    // form is created, which reads it. In the file a doubled backslash stands for one, and a
    // backslash before a quote keeps the quote from ending the value.
    WriteSettingsFile(R"([Installation]
password=" a,b;c\\d\"e f"

[Software]
FIBC_Software\Aliases\ostrel\user_name=MT_QUOTED
)");
    MakeLog();
    TForm1& form = ShowCreated();
    form.LabeledEdit1.SetText(testdb::Host());
    BoxWatcher watcher;
    QTest::keyClick(form.Button1.Widget(), Qt::Key_Return);
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen()[0].text.toStdString();
    EXPECT_EQ(Sales(), 1u);
    EXPECT_EQ(Log(), "30\r\n");

    // The connect rewrote the file with the alias settings; the next start
    // reads the same password from it.
    QSettings settings(QString::fromStdString(guitest::SettingsFile()), QSettings::IniFormat);
    // The user from the file wins over the designed sysdba and is written back unchanged.
    EXPECT_EQ(settings.value(kAlias + "user_name").toString(), "MT_QUOTED");
    EXPECT_EQ(ReadInstallationSetting("password", guitest::SettingsFile()).text, password);
    testdb::Isql(db_, "drop user MT_QUOTED;\ncommit;\n");
}

TEST_F(WindowRun, AnUnquotedListPasswordStopsTheConnectBeforeTheAttach) {
    // QSettings reads an unquoted comma as the separator of a list, so this value comes back as
    // two elements and not as one text.
    WriteSettingsFile("[Installation]\npassword=Sec1,Sec2\n");
    MakeLog();
    TForm1& form = ShowCreated();
    form.LabeledEdit1.SetText(testdb::Host());
    // A connect that went out without a password would get SYSDBA's from
    // here, attach and sell.
    setenv("ISC_USER", "SYSDBA", 1);
    setenv("ISC_PASSWORD", testdb::Password().c_str(), 1);
    BoxWatcher watcher;
    QTest::keyClick(form.Button1.Widget(), Qt::Key_Return);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const QString text = watcher.Seen()[0].text;
    // The message names the setting and the file, so the installer knows where to look, but leaves
    // out the value, as the check after it makes sure.
    EXPECT_EQ(text.toStdString(), "The setting [Installation] password in " + guitest::SettingsFile() +
                                      " does not read as one text (a comma outside double quotes makes a list);"
                                      " write it in double quotes.");
    EXPECT_FALSE(text.contains("Sec1") || text.contains("Sec2")) << text.toStdString();
    EXPECT_EQ(Sales(), 0u);
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(form.AdDataBase.Connected());
    // No connect succeeded, so no alias settings were written.
    QSettings settings(QString::fromStdString(guitest::SettingsFile()), QSettings::IniFormat);
    EXPECT_FALSE(settings.contains(kAlias + "Database Name"));
    // The connection's own kind of error; the next press meets it again.
    EXPECT_THROW(form.PprToPr(), EFIBClientError);
    // Calling the transfer directly, without the button, meets the same block and sells nothing.
    EXPECT_EQ(Sales(), 0u);
    // The environment belongs to the whole process, so the credentials are taken out again for the
    // tests that follow.
    unsetenv("ISC_USER");
    unsetenv("ISC_PASSWORD");
}

}  // namespace

// The shared main is needed for its order: the configuration directory is set before the
// application object exists, and is removed after that object is gone. The exit code is that of
// the tests, or 2 if no directory could be made.
int main(int argc, char** argv) { return guitest::Main(argc, argv); }
