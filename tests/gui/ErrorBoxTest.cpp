// The error box that an event handler's error ends in, the keys that start
// a button, and the last-resort box, on real Qt windows.
#include <QFontDatabase>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/fib/FIBErrors.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/gui/GuiTest.h"

namespace {

using guitest::BoxWatcher;
using guitest::SeenBox;

// Window is a small real form whose button handler counts the click and then runs whatever the
// test put into raise. An error thrown there leaves the handler, and the platform code turns it
// into a box. A BoxWatcher has to exist before the click; once the click returns, Seen holds what
// was shown. The ErrorBox fixture shows the window as main form for each test, while the
// LastResortBox tests call ShowLastResortBox directly.
class Window : public TForm {
public:
    Window() : TForm(Application, "Window") {
        SetBounds(100, 100, 281, 167);
        Button.SetBounds(100, 32, 75, 25);
        Button.SetCaption("Начать");
        // The button comes first in tab order although the field lies above it; the Tab test
        // relies on this order and not on the position.
        Button.SetTabOrder(0);
        Edit.SetBounds(100, 8, 121, 19);
        Edit.SetLabelCaption("Сервер БД:");
        Edit.SetTabOrder(1);
        Button.OnClick = [this](TComponent* sender) {
            // Counted before anything is thrown, so a click that ends in an error counts too.
            ++clicks;
            EXPECT_EQ(sender, &Button);
            // Empty unless a test sets it, and calling an empty std::function would itself throw.
            if (raise) raise();
        };
    }
    TButton Button{this, "Button"};
    TLabeledEdit Edit{this, "Edit"};
    int clicks = 0;
    std::function<void()> raise;
};

class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override {
        Application->SetMainForm(&window);
        window.Show();
        // Activation comes later, through the event loop; without the wait, key presses and focus
        // checks could run against a window that is not active yet.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.Widget()));
    }
    // The fixture's window is destroyed after this, so the application must not keep pointing to
    // it.
    void TearDown() override { Application->SetMainForm(nullptr); }
    QWidget* ButtonWidget() { return window.Button.Widget(); }
    Window window;
};

TEST_F(ErrorBox, AnErrorInAHandlerEndsInTheBox) {
    window.raise = [] { throw EInOutError(2); };
    BoxWatcher watcher;
    // A key press and not Click, so that this test covers the whole way from the keyboard through
    // the handler to the box.
    QTest::keyClick(ButtonWidget(), Qt::Key_Return);
    // Fatal on purpose, as the next line takes the first element.
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.text, "File not found.");
    EXPECT_EQ(box.title, QString::fromStdString(Application->Title()));
    // Without this the comparison above would also hold for two empty titles.
    EXPECT_FALSE(box.title.isEmpty());
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
    // The box belongs to the main form, unlike the last-resort box, which has no parent.
    EXPECT_EQ(box.parent, window.Widget());
    EXPECT_EQ(window.clicks, 1);
}

TEST_F(ErrorBox, TheMessageAsTheFullStopRuleShowsIt) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        QString shown;
    };
    // The texts differ from the messages in three ways: the full stop is added by the rule, "\r\n"
    // becomes "\n", and the Windows-1251 bytes arrive as Cyrillic letters. An error from outside
    // the program's own classes goes the same way.
    const Case cases[] = {
        {"a full stop of its own", [] { throw Exception("Done."); }, "Done."},
        {"a server error's lines",
         [] { throw EFIBInterBaseError(-902, "Form1.AdDataBase:\r\nUnable to complete network request.\r\n"); },
         "Form1.AdDataBase:\nUnable to complete network request.\n"},
        {"an empty message", [] { throw Exception(""); }, ""},
        {"Windows-1251 text", [] { throw Exception("\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 \xE1\xE0\xE7\xE5"); },
         "Ошибка в базе."},
        {"an error of the standard library", [] { throw std::runtime_error("bad_alloc somewhere"); },
         "bad_alloc somewhere."},
    };
    for (const auto& c : cases) {
        window.raise = c.raise;
        // A new watcher for each case, so its count covers this case's box only.
        BoxWatcher watcher;
        window.Button.Click();
        ASSERT_EQ(watcher.Seen().size(), 1u) << c.name;
        EXPECT_EQ(watcher.Seen()[0].text, c.shown) << c.name;
    }
}

TEST_F(ErrorBox, TheSilentAbortShowsNothing) {
    window.raise = [] { throw EAbort(); };
    BoxWatcher watcher;
    window.Button.Click();
    EXPECT_TRUE(watcher.Seen().empty());
    // Shows that the handler did run, so the empty list means a silent error and not a missed
    // click.
    EXPECT_EQ(window.clicks, 1);
}

TEST_F(ErrorBox, FocusGoesBackAndTheWindowTakesANewStart) {
    window.raise = [] { throw EInOutError(32); };
    // The focus is put on the field, not on the button that is started, so that its return to the
    // field can be told from a focus that simply went to the button.
    window.Edit.Widget()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.Edit.Widget(); }));
    {
        // The block ends this watcher before the next one is made, which keeps the two counts
        // apart.
        BoxWatcher watcher;
        window.Button.Click();
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].text, "I/O error 32.");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.Edit.Widget(); }));
    EXPECT_EQ(QApplication::activeWindow(), window.Widget());

    ButtonWidget()->setFocus();
    BoxWatcher watcher;
    QTest::keyClick(ButtonWidget(), Qt::Key_Return);
    QTest::keyClick(ButtonWidget(), Qt::Key_Space);
    // raise is still set, so each of the two keys ends in a box of its own. The new watcher counts
    // 2, while clicks stands at 3 with the earlier Click.
    EXPECT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(window.clicks, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == ButtonWidget(); }));
}

TEST_F(ErrorBox, KeysThatStartTheButtonAndKeysThatDoNot) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool onButton;
        bool starts;
    };
    // Qt marks keypad keys with KeypadModifier, so that modifier must not stop Enter, while Shift,
    // Ctrl and Alt do stop Return. In the field neither Return nor Enter may reach the button,
    // which means that it does not act as a default button.
    const Case cases[] = {
        {"Return on the button", Qt::Key_Return, Qt::NoModifier, true, true},
        {"the keypad's Enter on the button", Qt::Key_Enter, Qt::KeypadModifier, true, true},
        {"Space on the button", Qt::Key_Space, Qt::NoModifier, true, true},
        {"Shift+Return on the button", Qt::Key_Return, Qt::ShiftModifier, true, false},
        {"Ctrl+Return on the button", Qt::Key_Return, Qt::ControlModifier, true, false},
        {"Alt+Return on the button", Qt::Key_Return, Qt::AltModifier, true, false},
        {"a letter on the button", Qt::Key_A, Qt::NoModifier, true, false},
        {"Return in the server field", Qt::Key_Return, Qt::NoModifier, false, false},
        {"the keypad's Enter in the server field", Qt::Key_Enter, Qt::KeypadModifier, false, false},
    };
    for (const auto& c : cases) {
        // The window is shared by all the cases, so the count starts again for each. raise stays
        // empty here and no box comes up.
        window.clicks = 0;
        QWidget* target = c.onButton ? ButtonWidget() : window.Edit.Widget();
        target->setFocus();
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(window.clicks, c.starts ? 1 : 0) << c.name;
    }
}

TEST_F(ErrorBox, TabMovesTheFocusInTabOrder) {
    ButtonWidget()->setFocus();
    QTest::keyClick(ButtonWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.Edit.Widget());
    // The field is last in the order, so Tab wraps round to the button.
    QTest::keyClick(window.Edit.Widget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ButtonWidget());
}

// What a box must hold whatever its text: its caption whole beside the
// title bar's buttons, of which it asks for the close button only, and its
// text within the box and the box within the screen's width.
void ExpectTheBoxFits(QMessageBox& box, const QString& what) {
    // Adds the case's name to the failures reported from within this function, which several tests
    // share.
    SCOPED_TRACE(what.toStdString());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // The title bar is not drawn by the box, so the caption's width is worked out from the
    // system's title font, in bold to leave some margin.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    // The title bar's height stands for the width of one button. With a caption of 200 pixels and
    // a height of 30 the box has to be at least 200 + 3 * 30 = 290 wide, or as wide as the screen
    // if that is less.
    const int button = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const QRect screen = box.screen()->availableGeometry();
    // Each condition on the box's size, named for the failure message.
    const auto sizing = [&] {
        std::vector<std::pair<std::string, bool>> held;
        // Room for at least the window's icon, its close button and one more.
        held.emplace_back("the caption fits",
                          box.width() >= std::min(QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) +
                                                      3 * button,
                                                  screen.width()));
        held.emplace_back("the box starts within the screen", box.frameGeometry().left() >= screen.left());
        held.emplace_back("the box ends within the screen", box.frameGeometry().right() <= screen.right());
        QLayout* layout = box.layout();
        held.emplace_back("the box has a layout", layout != nullptr);
        // The checks below need the layout. Returning here leaves the failed condition in the
        // list, so the wait and the final report both see it.
        if (!layout) return held;
        held.emplace_back("the layout's least width fits", layout->totalMinimumSize().width() <= box.width());
        // Wrapped text needs more height the narrower it gets, so the height is asked for at the
        // box's actual width.
        if (layout->hasHeightForWidth())
            held.emplace_back("the text's height fits", layout->totalHeightForWidth(box.width()) <= box.height());
        for (QWidget* child : box.findChildren<QWidget*>()) {
            // Hidden children take no room, and a child that is a window has a place of its own on
            // the screen.
            if (!child->isVisible() || child->isWindow()) continue;
            // The search also finds children of children, whose own geometry is relative to their
            // parent; mapTo turns the position into the box's coordinates.
            const QRect inBox(child->mapTo(&box, QPoint(0, 0)), child->size());
            held.emplace_back(std::string("within the box: ") + child->metaObject()->className(),
                              box.rect().contains(inBox));
        }
        return held;
    };
    // Measures anew on each call, as the wait below calls it until everything holds.
    const auto allHeld = [&] {
        const auto held = sizing();
        return std::all_of(held.begin(), held.end(), [](const auto& h) { return h.second; });
    };
    // The box's own sizing may come in posted events: wait until it fits.
    EXPECT_TRUE(QTest::qWaitFor(allHeld)) << "the box never came to fit";
    // Measured once more after the wait and reported one by one, so a failure names the condition
    // and not just that something did not fit.
    for (const auto& [condition, holds] : sizing()) EXPECT_TRUE(holds) << condition;
}

TEST_F(ErrorBox, TheBoxFitsItsCaptionAndItsText) {
    // 300 letters without a blank give no place to wrap, while the sentence below can wrap between
    // its words.
    const std::string host(300, 'h');
    // The lambda is called on the spot and gives "word0 word1 ... word59 end": long, but with a
    // blank after each numbered word.
    const std::string sentence = [] {
        std::string text;
        for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i) + " ";
        return text + "end";
    }();
    struct Case {
        const char* name;
        std::function<void()> raise;
        QString shown;
    };
    const Case cases[] = {
        {"a short message", [] { throw EInOutError(2); }, "File not found."},
        {"the sharing violation", [] { throw EInOutError(32); }, "I/O error 32."},
        {"an empty message", [] { throw Exception(""); }, ""},
        {"a long sentence", [&] { throw Exception(sentence); }, QString::fromStdString(sentence + ".")},
        {"a host name longer than the screen",
         [&] {
             throw EFIBInterBaseError(-902, "Form1.AdDataBase:\r\nUnable to complete network request to host \"" +
                                                host + "\".\r\nFailed to locate host machine.\r\n");
         },
         QString::fromStdString("Form1.AdDataBase:\nUnable to complete network request to host \"" + host +
                                "\".\nFailed to locate host machine.\n")},
    };
    for (const auto& c : cases) {
        window.raise = c.raise;
        // The check is handed to the watcher because the box can only be measured while it is up;
        // after Click returns, only the recorded text is left.
        BoxWatcher watcher([&](QMessageBox& box) { ExpectTheBoxFits(box, c.name); });
        window.Button.Click();
        ASSERT_EQ(watcher.Seen().size(), 1u) << c.name;
        EXPECT_EQ(watcher.Seen()[0].text, c.shown) << c.name;
    }
}

TEST(LastResortBox, CaptionTextAndNoOwner) {
    BoxWatcher watcher;
    ShowLastResortBox(EFIBClientError("SQL Dialect invalid"));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.title, "Application Error");
    // A pattern, since the address is not known beforehand: it must be eight hexadecimal digits in
    // capitals. The program's name is escaped because characters such as a full stop would
    // otherwise act as part of the pattern.
    const QRegularExpression text(
        "^Exception EFIBClientError in module " +
        QRegularExpression::escape(QString::fromStdString(Application->ExeName())) +
        " at [0-9A-F]{8}\\.\nSQL Dialect invalid\\.\n$");
    EXPECT_TRUE(text.match(box.text).hasMatch()) << box.text.toStdString();
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.parent, nullptr);
    // Without a parent the box still has to block the whole application, so the modality is
    // checked on its own.
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
}

TEST(LastResortBox, FitsItsCaptionAndALongWord) {
    const std::string word(300, 'x');
    BoxWatcher watcher([](QMessageBox& box) { ExpectTheBoxFits(box, "the last-resort box"); });
    ShowLastResortBox(std::runtime_error(word));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    // The word has to come back in one piece: a box that made it fit by putting line breaks into
    // the text would fail here.
    EXPECT_TRUE(watcher.Seen()[0].text.endsWith(QString::fromStdString("\n" + word + ".\n")));
}

TEST(LastResortBox, ForAnErrorOfTheStandardLibrary) {
    BoxWatcher watcher;
    ShowLastResortBox(std::runtime_error("no memory"));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    // Only the start and the end are compared, as the module name and address between them are
    // covered by the first of these tests.
    EXPECT_TRUE(watcher.Seen()[0].text.startsWith("Exception std::runtime_error in module "));
    EXPECT_TRUE(watcher.Seen()[0].text.endsWith(".\nno memory.\n"));
}

}  // namespace

// An entry point of its own in place of googletest's stock one, because Qt needs its application
// object before the first widget is built.
int main(int argc, char** argv) { return guitest::Main(argc, argv); }
