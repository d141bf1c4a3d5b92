// The main block in-process: the window shown by the message loop, the end
// by closing it with exit code 0, and an error while the window is created,
// which ends in the last-resort box with exit code 1 and no window shown.
// The command line, which the program does not read, Qt's options on it
// included: in this test program again and in the program file.
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "app/Program.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/gui/GuiTest.h"
#include "transfer/Unit1.h"

namespace {

using guitest::BoxWatcher;

// The value is in the file on return, because the local QSettings object writes it out when
// destroyed; RunProgram() then reads it at its start.
void StoreSetting(const QString& key, const QVariant& value) {
    QSettings settings(QString::fromStdString(guitest::SettingsFile()), QSettings::IniFormat);
    settings.setValue(key, value);
}

// Once the main window is up: what it shows, then whatever `act` does to
// it; the window is closed afterwards unless `act` did.
struct WhileShown {
    // Optional. It runs once, on the visible main window, and anything it wants to keep must be
    // copied out, because the form is gone when RunProgram() returns.
    std::function<void(TForm&)> act;
    bool seen = false;
    QString caption;
    QString field;
    QTimer poll;
    // Call it before RunProgram(), which does not return until the window is closed; the timer
    // fires inside that event loop. The callback holds a pointer to this object, which therefore
    // has to outlive the run.
    void Arm() {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            TForm* form = Application->MainForm();
            // There is no main form until it is created, and it may not be visible at once; the
            // next tick looks again.
            if (!form || !form->Widget()->isVisible()) return;
            // Stopped before act runs, because act may open a box with an event loop of its own,
            // where a further tick would call it again.
            poll.stop();
            seen = true;
            caption = form->Widget()->windowTitle();
            // Read before act, so the field shows what the program put there and not what the test
            // types.
            if (auto* edit = form->Widget()->findChild<QLineEdit*>()) field = edit->text();
            if (act) act(*form);
            if (form->Widget()->isVisible()) form->Close();
        });
        poll.start();
    }
};

// The settings file as an installer types it.
void WriteSettingsFile(const std::string& text) {
    // The stream below creates the file but not its directory.
    std::filesystem::create_directories(std::filesystem::path(guitest::SettingsFile()).parent_path());
    std::ofstream(guitest::SettingsFile(), std::ios::binary | std::ios::trunc) << text;
}

class Program : public ::testing::Test {
protected:
    // One test stores a dialect that stops the start, so each test begins without a settings file.
    void SetUp() override { guitest::RemoveSettings(); }
};

TEST_F(Program, ClosingTheWindowEndsTheProgramWithExitCodeZero) {
    WhileShown shown;
    shown.Arm();
    BoxWatcher watcher;
    EXPECT_EQ(RunProgram(*Application), 0);
    EXPECT_TRUE(shown.seen);
    EXPECT_EQ(shown.caption, "Подтверждения в продажу");
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_EQ(Application->MainForm(), nullptr);  // Form1 is gone
    // After its time limit the watcher closes every window, and a hanging run could then still
    // return 0; this check tells the two apart.
    EXPECT_FALSE(watcher.TimedOut());
}

TEST_F(Program, TheWindowCarriesTheProgramIcon) {
    WhileShown shown;
    QIcon icon;
    // The icon is copied here because the window no longer exists when the checks run.
    shown.act = [&](TForm& form) { icon = form.Widget()->windowIcon(); };
    shown.Arm();
    EXPECT_EQ(RunProgram(*Application), 0);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
}

TEST_F(Program, EveryStartShowsServerInTheField) {
    // Both starts share one process. The first types into the field; the second must show "server"
    // again, so nothing typed is carried over.
    for (int start = 0; start < 2; ++start) {
        WhileShown shown;
        shown.act = [](TForm& form) {
            auto* edit = form.Widget()->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, "typed.host");
        };
        shown.Arm();
        EXPECT_EQ(RunProgram(*Application), 0);
        EXPECT_EQ(shown.field, "server") << "start " << start;
    }
}

TEST_F(Program, AnErrorWhileTheWindowIsCreatedEndsInTheLastResortBox) {
    StoreSetting("Software/FIBC_Software/Aliases/ostrel/SQL_DIALECT", "0");
    WhileShown shown;
    // No window is expected here; the timer is armed to prove that, as it would set seen if one
    // appeared.
    shown.Arm();
    BoxWatcher watcher;
    EXPECT_EQ(RunProgram(*Application), 1);
    EXPECT_FALSE(shown.seen);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const guitest::SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.title, "Application Error");
    // The program's path is escaped because its dots would match any character. The address
    // differs from build to build, so eight hexadecimal digits are enough. The message gets a full
    // stop that the exception's own text does not have.
    const QRegularExpression text("^Exception EFIBClientError in module " +
                                  QRegularExpression::escape(QString::fromStdString(Application->ExeName())) +
                                  " at [0-9A-F]{8}\\.\nSQL Dialect invalid\\.\n$");
    EXPECT_TRUE(text.match(box.text).hasMatch()) << box.text.toStdString();
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.parent, nullptr);
    EXPECT_TRUE(box.visibleWindows.empty());  // the window was never shown
    EXPECT_EQ(Application->MainForm(), nullptr);

    // A store that reads well again lets the next start show the window.
    guitest::RemoveSettings();
    // This timer never met a window and is still running. Left on, it could close the window of
    // the next start before that start's own timer saw it.
    shown.poll.stop();
    WhileShown next;
    next.Arm();
    EXPECT_EQ(RunProgram(*Application), 0);
    EXPECT_TRUE(next.seen);
}

TEST_F(Program, TheStartUpHandsTheInstallationPasswordToTheConnection) {
    WriteSettingsFile(R"([Installation]
password=" a,b;c\\d\"e f"
)");
    WhileShown shown;
    std::vector<std::string> params;
    // The cast to a reference throws if the main form is of another class, and the parameters are
    // copied before the form goes.
    shown.act = [&](TForm& form) { params = dynamic_cast<TForm1&>(form).AdDataBase.DBParams; };
    shown.Arm();
    EXPECT_EQ(RunProgram(*Application), 0);
    EXPECT_EQ(params, (std::vector<std::string>{"lc_ctype=WIN1251", "user_name=sysdba", R"(password= a,b;c\d"e f)"}));
}

// A password setting that is not one text opens the window as ever; the
// press of the button stops at the connect, before any server is asked
// (none listens on port 1).
TEST_F(Program, APasswordSettingThatIsNotOneTextStopsTheConnectNotTheStart) {
    WriteSettingsFile("[Installation]\npassword=Sec1,Sec2\n");
    const auto savedCwd = std::filesystem::current_path();
    // Under the configuration directory, so the shared main removes it at the end with everything
    // else.
    const auto dir = std::filesystem::path(guitest::ConfigHome()) / "work";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    // Without the log the run would end in "File not found." and the connect would not be what is
    // tested.
    std::ofstream("tmp.txt").close();
    WhileShown shown;
    shown.act = [](TForm& form) {
        form.Widget()->findChild<QLineEdit*>()->setText("localhost/1");
        // The press returns after the watcher has closed the box; the window is then closed as in
        // the other tests, which is why the exit code is still 0.
        QTest::keyClick(form.Widget()->findChild<QPushButton*>(), Qt::Key_Return);
    };
    shown.Arm();
    BoxWatcher watcher;
    EXPECT_EQ(RunProgram(*Application), 0);
    // Put back before the checks, because a failing ASSERT leaves the function at once.
    std::filesystem::current_path(savedCwd);
    EXPECT_TRUE(shown.seen);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].title, QString::fromStdString(Application->Title()));
    EXPECT_EQ(watcher.Seen()[0].text.toStdString(),
              "The setting [Installation] password in " + guitest::SettingsFile() +
                  " does not read as one text (a comma outside double quotes makes a list); write it in double"
                  " quotes.");
}

// Run again by CommandLine.QtsOwnOptionsTakeNoEffect with those options.
TEST_F(Program, TheWindowOpensAsDesigned) {
    WhileShown shown;
    QPoint place;
    QSize size;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    shown.act = [&](TForm& form) {
        place = form.Widget()->pos();
        size = form.Widget()->size();
        direction = form.Widget()->layoutDirection();
    };
    shown.Arm();
    EXPECT_EQ(RunProgram(*Application), 0);
    // When this test runs in the child process, its command line holds the filter and the Qt
    // options, and none of them may show up here.
    EXPECT_EQ(QCoreApplication::arguments().size(), 1);  // the program's name alone
    EXPECT_EQ(place, QPoint(449, 434));
    // The width is left out because it may grow with the font of the warning; the height does not.
    EXPECT_EQ(size.height(), 140);
    EXPECT_EQ(direction, Qt::LeftToRight);
    EXPECT_NE(QApplication::style()->name().toStdString(), "windows");
    // A -platform option that took effect would make the name differ from the one in the
    // environment.
    EXPECT_EQ(QGuiApplication::platformName().toStdString(), qEnvironmentVariable("QT_QPA_PLATFORM").toStdString());
}

TEST(CommandLine, QtsOwnOptionsTakeNoEffect) {
    struct Case {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        {"a window geometry", {"-qwindowgeometry", "400x300+10+10"}},
        {"right to left", {"-reverse"}},
        {"another style", {"-style", "windows"}},
        {"another platform", {"-platform", "minimal"}},
        {"a platform that is not there", {"-platform", "nonesuch"}},
    };
    for (const auto& c : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Qt reads its options when the application object is made, so each case needs a new
        // process. The child is this same program, limited to one test, and its exit code says
        // whether that test passed there.
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{"--gtest_filter=Program.TheWindowOpensAsDesigned"} + c.options);
        ASSERT_TRUE(child.waitForFinished(60000)) << c.name;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(child.exitCode(), 0) << c.name << "\n" << child.readAll().toStdString();
    }
}

// The program file itself: Qt's options do not reach Qt, Qt's environment
// variables do.
TEST(CommandLine, TheProgramFileRunsOnWhateverItsArgumentsSay) {
    const QString program = qEnvironmentVariable("TEST_BINARY_DIR") + "/month-transfer";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    struct Case {
        const char* name;
        QStringList arguments;
        QString platform;  // QT_QPA_PLATFORM
        bool runsOn;
    };
    // The last case is the counterpart of the first: the same bad platform name stops the program
    // when it comes from the environment, so running on in the first case means that the argument
    // was not read.
    const Case cases[] = {
        {"a platform option that is not there", {"-platform", "nonesuch"}, "offscreen", true},
        {"options and words", {"-style", "windows", "-reverse", "-qwindowgeometry", "1x1", "word"}, "offscreen", true},
        {"a platform variable that is not there", {}, "nonesuch", false},
    };
    for (const auto& c : cases) {
        // Each case gets an empty home of its own for settings and working directory, deleted at
        // the end of the pass.
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", c.platform);
        environment.insert("XDG_CONFIG_HOME", home.path());
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(home.path());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(program, c.arguments);
        ASSERT_TRUE(child.waitForStarted()) << c.name;
        // A program with its window open does not end by itself, so still running after 1.5
        // seconds counts as success. A start that must fail gets up to 30 seconds to do so.
        const bool ended = child.waitForFinished(c.runsOn ? 1500 : 30000);
        if (c.runsOn) {
            EXPECT_FALSE(ended) << c.name << "\n" << child.readAll().toStdString();
            // Asked to end first and killed after 10 seconds; the last wait makes sure that the
            // process is gone before its directory is deleted.
            child.terminate();
            if (!child.waitForFinished(10000)) child.kill();
            child.waitForFinished();
        } else {
            EXPECT_TRUE(ended) << c.name;
            // Qt aborts when it cannot load its platform plugin, which shows as a crash; an
            // ordinary exit with an error code is accepted as well.
            EXPECT_TRUE(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0) << c.name;
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return guitest::Main(argc, argv); }
