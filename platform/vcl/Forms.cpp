/*
 * Wraps Qt's application object, its top-level windows and the error boxes. TApplication publishes
 * itself through the global Application and runs the event loop until the main form's window
 * closes, which FormWidget detects through that same pointer. A TForm holds its window and a list
 * of controls it does not own; the first Show fits the window to them and links their tab order.
 * Errors from handlers pass through HandleEvent to ShowException, while the last-resort boxes add
 * the module, the error class and the calling address.
 */
#include "platform/vcl/Forms.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <typeinfo>

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/LineBreaks.h"
#include "platform/vcl/FontApply.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StopBox.h"

TApplication* Application = nullptr;

namespace {

// The form's window: closing the main window ends the message loop.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm& form)
        : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
          form_(form) {}

protected:
    // Accepting only hides the window, since it is not set to delete itself on close; the form can
    // be shown again.
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (Application && Application->MainForm() == &form_) QCoreApplication::quit();
    }

private:
    TForm& form_;
};

// What a box shows of a byte text: Windows-1251 bytes read as such, and
// line breaks as the label takes them.
QString BoxText(const std::string& bytes) { return QString::fromStdString(CrLfToLf(DisplayText(bytes))); }

// Gives at least eight upper-case digits: 0x4a1f becomes "00004A1F", and longer addresses keep all
// of theirs. The buffer holds two digits per byte, so the conversion cannot overflow it.
std::string HexAddress(std::uintptr_t value) {
    char digits[2 * sizeof value + 1] = {};
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits - 1, value, 16);
    std::string text(digits, end);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
    if (text.size() < 8) text.insert(0, 8 - text.size(), '0');
    return text;
}

// The address of `code`, relative to where its module is loaded.
const void* RelativeAddress(const void* code) {
    // Subtracting the load base gives an offset that stays comparable between runs when the module
    // is loaded elsewhere. If no module contains the address, the absolute one is returned.
    Dl_info info{};
    if (dladdr(code, &info) && info.dli_fbase)
        return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(code) -
                                             reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    return code;
}

std::string ProgramFileName() {
    if (Application) return Application->ExeName();
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminator, so its count sets the length; a failure gives an empty name.
    return TApplication::NameFromPath(n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string());
}

void ShowLastResort(const std::string& className, const std::string& message, const void* caller) {
    const std::string text =
        LastResortText(className.c_str(), ProgramFileName(), RelativeAddress(caller), message);
    StopBox box(QStringLiteral("Application Error"), BoxText(text), nullptr);
    box.exec();
}

}  // namespace

// ---------------------------------------------------------------------------
// The application

std::string TApplication::NameFromPath(const std::string& programPath) {
    const auto cut = programPath.find_last_of("/\\");
    return cut == std::string::npos ? programPath : programPath.substr(cut + 1);
}

std::string TApplication::TitleFromPath(const std::string& programPath) {
    // The system reports at most 255 characters of the path.
    const QString path = QString::fromStdString(programPath).left(255);
    QString name = QString::fromStdString(NameFromPath(path.toStdString()));
    const auto stop = name.indexOf(QLatin1Char('.'));
    // The cut is at the first dot, so "/opt/REPORT.v2.bin" gives "Report", and a name that begins
    // with a dot gives an empty title.
    if (stop >= 0) name.truncate(stop);
    if (name.isEmpty()) return {};
    // A first character outside the basic plane takes two UTF-16 units, which must stay together.
    // It keeps its case; only the rest is lowered.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return (name.left(first) + name.mid(first).toLower()).toStdString();
}

// Qt receives at most the program name, so it sees none of the other arguments. QApplication keeps
// references to the count and the array, so both must be members, initialized before qt_ and alive
// as long as it is.
TApplication::TApplication(int argc, char** argv)
    : qtArgc_(argc > 0 && argv ? 1 : 0),
      qtArgv_{qtArgc_ ? argv[0] : nullptr, nullptr},
      qt_(std::make_unique<QApplication>(qtArgc_, qtArgv_)) {
    const std::string path = QCoreApplication::applicationFilePath().toStdString();
    title_ = TitleFromPath(path);
    exeName_ = NameFromPath(path);
    // The main form's close ends the loop, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);
    Application = this;
}

TApplication::~TApplication() {
    // Another instance may have taken over the global pointer; that one is left in place.
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (QFile::exists(QStringLiteral(":/MAINICON")))
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
}

void TApplication::Run() {
    // Only the main form's close calls quit, so without a main form the loop would have nothing
    // here to end it.
    if (!mainForm_) return;
    mainForm_->Show();
    QApplication::exec();
}

void TApplication::ShowException(const Exception& error) {
    // The window the box belongs to: the active one, or, while activation
    // is still passing between windows, the main form; and its focus.
    QPointer<QWidget> window = QApplication::activeWindow();
    if (!window && mainForm_) window = mainForm_->Widget();
    // The box runs its own event loop, in which the window or its focused widget may be destroyed;
    // a QPointer then turns null and the restoring steps below are skipped.
    QPointer<QWidget> focus = window ? window->focusWidget() : nullptr;
    StopBox box(QString::fromStdString(title_), BoxText(ErrorBoxText(error.Message())), window.data());
    box.exec();
    if (window) window->activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
    // Nothing may leave a handler into Qt's event loop.
    try {
        // EAbort ends the handler silently and is caught first, so that no broader clause can show
        // a box for it. Other standard exceptions are wrapped to reach the same box.
        handler();
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        ShowException(error);
    } catch (const std::exception& error) {
        ShowException(Exception(error.what()));
    }
}

std::string ErrorBoxText(const std::string& message) {
    // Adds a dot after characters with codes above the dot's own: letters and digits, but also
    // "?", while "!" and ")" stay bare. The unsigned cast makes bytes from 128 up count as above
    // it, whether or not char is signed.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

std::string LastResortText(const char* className, const std::string& moduleName,
                           const void* address, const std::string& message) {
    std::string text = "Exception ";
    text += className;
    text += " in module " + moduleName + " at " +
            HexAddress(reinterpret_cast<std::uintptr_t>(address)) + ".\r\n" + message;
    // Unlike ErrorBoxText, this adds a dot after any other last character, "!" included.
    if (!message.empty() && message.back() != '.') text += ".";
    return text + "\r\n";
}

std::string ErrorClassName(const std::exception& error) {
    if (auto* ours = dynamic_cast<const Exception*>(&error)) return ours->ClassName();
    int status = 0;
    // typeid gives the dynamic type behind the reference. The demangled name is allocated with
    // malloc, hence the free below; if demangling fails, the raw type name is used.
    char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(error).name();
    std::free(demangled);
    return name;
}

// Must not be inlined: return address 0 has to be the place that called this function, and inside
// an inlined copy it would belong to the caller's own caller. For the same reason the address is
// taken here and not in ShowLastResort.
__attribute__((noinline)) void ShowLastResortBox(const Exception& error) {
    ShowLastResort(error.ClassName(), error.Message(), __builtin_return_address(0));
}

__attribute__((noinline)) void ShowLastResortBox(const std::exception& error) {
    ShowLastResort(ErrorClassName(error), error.what(), __builtin_return_address(0));
}

// ---------------------------------------------------------------------------
// The form

TForm::TForm(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)), widget_(std::make_unique<FormWidget>(*this)) {
    widget_->setAutoFillBackground(true);
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    widget_->setPalette(palette);
}

// The main form pointer is cleared first, so that Run, ShowException and closeEvent never meet a
// destroyed form. FormGone must not call RemoveControl, which would change the list during the
// loop.
TForm::~TForm() {
    if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
    // The controls went first (they are declared after the form's base);
    // any left now go with the window.
    for (TControl* control : controls_) control->FormGone();
}

// The caption is read as UTF-8, unlike the byte texts that BoxText converts.
void TForm::SetCaption(const std::string& caption) {
    widget_->setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const { return widget_->windowTitle().toStdString(); }

// Width and height are those of the whole window. Qt's resize sets the client area, so the frame
// and title bar are taken off, never going below zero.
void TForm::SetBounds(int left, int top, int width, int height) {
    widget_->move(left, top);
    widget_->resize(std::max(width - 2 * kFrameWidth, 0),
                    std::max(height - kTitleBarHeight - 2 * kFrameWidth, 0));
}

void TForm::ApplyFont() { ApplyFontTo(*widget_, Font); }

void TForm::FitClientToControls() {
    // The layout was drawn for faces narrower than some a system may pick:
    // rather than cut a control off, the client area grows to hold it, with
    // the margin the leftmost control keeps from the left edge.
    int right = 0, bottom = 0, margin = widget_->width();
    for (QObject* child : widget_->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Child windows are skipped: their positions are not relative to this client area.
        if (!w || w->isWindow()) continue;
        // QRect::right() is the last column inside the rectangle, so the edge lies one further.
        right = std::max(right, w->geometry().right() + 1);
        bottom = std::max(bottom, w->geometry().bottom() + 1);
        margin = std::min(margin, std::max(w->x(), 0));
    }
    // The area only grows: at width 300, with the leftmost control at 10 and the furthest edge at
    // 320, it becomes 330. With no controls the size stays.
    const QSize wanted(std::max(widget_->width(), right + margin), std::max(widget_->height(), bottom));
    if (wanted != widget_->size()) widget_->resize(wanted);
}

void TForm::Show() {
    // Fitting and initial focus happen once, so a form shown again keeps the size and focus it
    // had.
    if (!shown_) {
        shown_ = true;
        FitClientToControls();
        for (TControl* control : UpdateTabOrder()) {
            QWidget* w = control->Widget();
            if (w && w->focusPolicy() & Qt::TabFocus) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
}

void TForm::Close() { widget_->close(); }

void TForm::AddControl(TControl* control) { controls_.push_back(control); }

// Controls must leave the list before they are destroyed, as it holds plain pointers. Removing one
// that is not listed does nothing.
void TForm::RemoveControl(TControl* control) noexcept {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// Controls with a negative position or no widget are left out. The stable sort keeps equal
// positions in the order they were added.
std::vector<TControl*> TForm::UpdateTabOrder() {
    std::vector<TControl*> ordered;
    for (TControl* control : controls_)
        if (control->TabOrder() >= 0 && control->Widget()) ordered.push_back(control);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
    // Qt links pairs, so the chain is built front to back: A to B, then B to C.
    for (size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1]->Widget(), ordered[i]->Widget());
    return ordered;
}
