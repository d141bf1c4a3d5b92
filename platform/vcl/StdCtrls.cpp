/*
 * Wraps Qt widgets as a label, a push button and a captioned edit field, parented to the form's
 * window when there is a form. Setters pass values to a widget that still exists; where size or
 * placing may change, they then call the virtual Adjust, which works from the widget's present
 * state and the public flags. The base constructor enters the control in the form's list, and the
 * base destructor takes it out after the derived destructor has freed the widgets.
 */
#include "platform/vcl/StdCtrls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "platform/rtl/LineBreaks.h"
#include "platform/vcl/FontApply.h"

namespace {

// Enter starts the button like a click, as Space does in Qt already; the
// button is never a default button, so Enter elsewhere starts nothing.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // KeypadModifier is left out of the mask on purpose: Qt sets it for the keypad's Enter,
        // which a test for no modifiers at all would refuse.
        const auto chords = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        if (enter && !(event->modifiers() & chords)) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QString LabelText(const std::string& caption) { return QString::fromStdString(CrLfToLf(caption)); }

// If Qt has already deleted the widget with its parent, the QPointer is null and the delete does
// nothing.
template <class W>
void Free(QPointer<W>& widget) noexcept {
    delete widget.data();
    widget.clear();
}

}  // namespace

// ---------------------------------------------------------------------------

TControl::TControl(TForm* owner, std::string name) : TComponent(owner, std::move(name)), form_(owner) {
    // The derived part does not exist yet, so AddControl can do no more than keep the pointer:
    // Widget() is still pure virtual here.
    if (form_) form_->AddControl(this);
}

TControl::~TControl() {
    if (form_) form_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // The geometry must be set before Adjust, which reads it to place an attached label, or
    // replaces the width and height given here when a label sizes itself.
    if (QWidget* w = Widget()) w->setGeometry(left, top, width, height);
    Adjust();
}

void TControl::SetTabOrder(int order) {
    tabOrder_ = order;
    if (form_) form_->UpdateTabOrder();
}

// ---------------------------------------------------------------------------

TLabel::TLabel(TForm* owner, std::string name)
    : TControl(owner, std::move(name)), label_(new QLabel(owner ? owner->Widget() : nullptr)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setFocusPolicy(Qt::NoFocus);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TLabel::~TLabel() { Free(label_); }

QWidget* TLabel::Widget() const noexcept { return label_.data(); }

// Keeps the caption as given, so that Caption() returns its CR LF breaks although the widget gets
// LF, and still answers once the widget is gone.
void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (label_) label_->setText(LabelText(caption));
    Adjust();
}

std::string TLabel::Caption() const { return caption_; }

void TLabel::ApplyFont() {
    if (label_) ApplyFontTo(*label_, Font);
    Adjust();
}

// AutoSize and CenterLines are plain fields read here, so a change to them shows only after the
// next SetBounds, SetCaption or ApplyFont. With AutoSize the widget is as wide as its longest
// line, and centring moves the shorter lines within that width.
void TLabel::Adjust() {
    if (!label_) return;
    label_->setAlignment((CenterLines ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    if (AutoSize) label_->resize(label_->sizeHint());
}

// ---------------------------------------------------------------------------

TButton::TButton(TForm* owner, std::string name)
    : TControl(owner, std::move(name)), button_(new PushButton(owner ? owner->Widget() : nullptr)) {
    button_->setAutoDefault(false);
    button_->setDefault(false);
    button_->setFocusPolicy(Qt::StrongFocus);
    // The connection ends with the button, which the destructor deletes, so the captured pointer
    // is not used after the control has gone.
    QObject::connect(button_.data(), &QPushButton::clicked, [this] { Click(); });
}

TButton::~TButton() { Free(button_); }

QWidget* TButton::Widget() const noexcept { return button_.data(); }

void TButton::SetCaption(const std::string& caption) {
    if (button_) button_->setText(QString::fromStdString(caption));
}

std::string TButton::Caption() const { return button_ ? button_->text().toStdString() : std::string(); }

void TButton::Click() {
    const auto run = [this] {
        if (OnClick) OnClick(this);
    };
    // Without an Application there is no error box, and an error from the handler leaves Click
    // itself.
    if (Application)
        Application->HandleEvent(run);
    else
        run();
}

// ---------------------------------------------------------------------------

TLabeledEdit::TLabeledEdit(TForm* owner, std::string name)
    : TControl(owner, std::move(name)),
      edit_(new QLineEdit(owner ? owner->Widget() : nullptr)),
      label_(new QLabel(owner ? owner->Widget() : nullptr)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setBuddy(edit_.data());
    edit_->setFocusPolicy(Qt::StrongFocus);
}

TLabeledEdit::~TLabeledEdit() {
    Free(label_);
    Free(edit_);
}

QWidget* TLabeledEdit::Widget() const noexcept { return edit_.data(); }
QWidget* TLabeledEdit::LabelWidget() const noexcept { return label_.data(); }

void TLabeledEdit::SetText(const std::string& text) {
    if (edit_) edit_->setText(QString::fromStdString(text));
}

std::string TLabeledEdit::Text() const { return edit_ ? edit_->text().toStdString() : std::string(); }

void TLabeledEdit::SetLabelCaption(const std::string& caption) {
    if (label_) label_->setText(QString::fromStdString(caption));
    Adjust();
}

std::string TLabeledEdit::LabelCaption() const {
    return label_ ? label_->text().toStdString() : std::string();
}

void TLabeledEdit::Adjust() {
    if (!edit_ || !label_) return;
    // Left of the field, centred on its height, placed for the label's
    // designed size; a text that the system's face makes wider keeps the
    // designed right edge instead, so that it never runs under the field.
    const QRect field = edit_->geometry();
    const QSize size = label_->sizeHint().expandedTo(QSize(kLabelWidth, kLabelHeight));
    // A field at 100, 8 of height 19 puts a label of 59 x 13 at left 100 - 3 - 59 = 38 and top 8 +
    // (19 - 13) / 2 = 11. A label 70 wide starts at 27 and still ends 3 short of the field. Extra
    // height grows downwards, as the top is reckoned from the designed height.
    label_->setGeometry(field.left() - kLabelSpacing - size.width(),
                        field.top() + (field.height() - kLabelHeight) / 2, size.width(), size.height());
    edit_->setStyleSheet(Flat ? QStringLiteral("QLineEdit { border: 1px solid palette(shadow); "
                                               "background: palette(base); padding: 0 1px; }")
                              : QString());
}
