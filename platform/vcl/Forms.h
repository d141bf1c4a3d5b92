#pragma once
// The application object and the form, over Qt Widgets. Texts given to and
// read from controls are UTF-8.
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"

class QWidget;
class QApplication;

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;           // negative: character height in pixels
    unsigned int Color = 0;     // 0xRRGGBB; kSystemWindowText keeps the palette's
    static constexpr unsigned int kSystemWindowText = 0xFF000000u;
};

class TForm;

// One per process; Application points to it.
class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The program file's name without directory, cut before its first full
    // stop, every character after the first in lower case.
    const std::string& Title() const noexcept { return title_; }
    static std::string TitleFromPath(const std::string& programPath);
    // The program file's name without directory.
    const std::string& ExeName() const noexcept { return exeName_; }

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
std::string LastResortText(const char* className, const std::string& moduleName,
                           const void* address, const std::string& message);
void ShowLastResortBox(const Exception& error);

class TForm : public TComponent {
public:
    TForm(TComponent* owner, std::string name);
    ~TForm() override;

    QWidget* Widget() const noexcept { return widget_.get(); }

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Frame and title bar included, on the screen.
    void SetBounds(int left, int top, int width, int height);
    TFont Font;  // applied by ApplyFont
    void ApplyFont();
    void Show();
    void Close();

private:
    std::unique_ptr<QWidget> widget_;
};
