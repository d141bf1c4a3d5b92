#pragma once
// The application object and the form, over Qt Widgets. Texts given to and
// read from controls are UTF-8.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

class QWidget;
class QApplication;

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;           // negative: character height in pixels
    unsigned int Color = kSystemWindowText;  // 0xRRGGBB; kSystemWindowText keeps the palette's
    static constexpr unsigned int kSystemWindowText = 0xFF000000u;
};

class TForm;
class TControl;

// One per process; Application points to it.
class TApplication : public TComponent {
public:
    // The program reads no command line: Qt is handed the program's name
    // (argv[0]) alone, so that its own options (-style, -reverse,
    // -qwindowgeometry, -platform, ...) change nothing. Its environment
    // variables (QT_QPA_PLATFORM and the like) still count.
    TApplication(int argc, char** argv);
    ~TApplication() override;

    // The program file's name without directory, cut before its first full
    // stop, every character after the first in lower case.
    const std::string& Title() const noexcept { return title_; }
    static std::string TitleFromPath(const std::string& programPath);
    // The program file's name without directory.
    const std::string& ExeName() const noexcept { return exeName_; }
    static std::string NameFromPath(const std::string& programPath);

    // Gives the windows the program's icon, the picture MAINICON among the
    // program's resources (when the resources are linked in).
    void Initialize();
    // The first form shown becomes the main window.
    void SetMainForm(TForm* form) noexcept { mainForm_ = form; }
    TForm* MainForm() const noexcept { return mainForm_; }
    // Shows the main form and runs the message loop until it is closed.
    void Run();
    // The error box: the message (a full stop added when its last
    // character's code is above the full stop's), the title as caption,
    // OK, the stop icon, modal; focus goes back where it was.
    void ShowException(const Exception& error);
    // Calls `handler`, and shows any error that leaves it (EAbort silently).
    void HandleEvent(const std::function<void()>& handler);

    QApplication* Qt() noexcept { return qt_.get(); }

private:
    // What Qt is handed; it keeps both for its whole life.
    int qtArgc_;
    char* qtArgv_[2];
    std::unique_ptr<QApplication> qt_;
    std::string title_;
    std::string exeName_;
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

// The error box's text: the full-stop rule.
std::string ErrorBoxText(const std::string& message);

// The last-resort box for an error outside the message loop:
// "Exception %s in module %s at %p.\r\n%s%s\r\n", caption "Application Error".
// `address` is shown as eight hexadecimal digits.
std::string LastResortText(const char* className, const std::string& moduleName,
                           const void* address, const std::string& message);
// Shows the box for `error` and returns when it is closed; the address shown
// is the caller's, relative to where its module is loaded.
void ShowLastResortBox(const Exception& error);
void ShowLastResortBox(const std::exception& error);
// The class name the box shows: ours, or the C++ type's.
std::string ErrorClassName(const std::exception& error);

class TForm : public TComponent {
public:
    TForm(TComponent* owner, std::string name);
    ~TForm() override;

    QWidget* Widget() const noexcept { return widget_.get(); }

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Frame and title bar included, on the screen. The window was laid out
    // for a sizeable frame of 4 pixels and a title bar of 19: the client
    // area gets the size less those (281 x 167 gives 273 x 140), whatever
    // frame the window manager then draws; the frame's top-left corner goes
    // to left, top.
    void SetBounds(int left, int top, int width, int height);
    static constexpr int kFrameWidth = 4;
    static constexpr int kTitleBarHeight = 19;
    TFont Font;  // applied by ApplyFont
    void ApplyFont();
    // Shows the window; the first control in tab order that takes the
    // focus has it when the window first becomes active. A control that
    // the system's faces made larger than the client area widens it first.
    void Show();
    void Close();

    // The form's controls; Tab moves through those with a tab order.
    void AddControl(TControl* control);
    void RemoveControl(TControl* control) noexcept;
    // Chains the controls' widgets by tab order; returns them in that order.
    std::vector<TControl*> UpdateTabOrder();

private:
    void FitClientToControls();

    std::unique_ptr<QWidget> widget_;
    std::vector<TControl*> controls_;
    bool shown_ = false;
};
