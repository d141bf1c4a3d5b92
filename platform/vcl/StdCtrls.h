#pragma once
// The controls the window uses: a label, a push button and an edit field
// with an attached label. Each lives on its form's widget and frees its Qt
// widgets when it goes; should the form's window go first, Qt frees them
// with it and the control only forgets them.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Forms.h"

class QLabel;
class QPushButton;
class QLineEdit;

class TControl : public TComponent {
public:
    TControl(TForm* owner, std::string name);
    ~TControl() override;
    // Relative to the form's client area.
    void SetBounds(int left, int top, int width, int height);
    void SetTabOrder(int order);
    int TabOrder() const noexcept { return tabOrder_; }
    virtual QWidget* Widget() const noexcept = 0;
    // The form is going before the control.
    void FormGone() noexcept { form_ = nullptr; }

protected:
    // Brings the widgets in line with the control's settings.
    virtual void Adjust() {}

    TForm* form_;
    int tabOrder_ = -1;
};

class TLabel : public TControl {
public:
    TLabel(TForm* owner, std::string name);
    ~TLabel() override;
    void SetCaption(const std::string& caption);  // lines separated by CR LF
    std::string Caption() const;
    // The label's own font once applied; until then the form's.
    TFont Font;
    void ApplyFont();
    // Sizes itself to its text, keeping its left edge.
    bool AutoSize = true;
    bool CenterLines = false;
    QWidget* Widget() const noexcept override;

protected:
    void Adjust() override;

private:
    QPointer<QLabel> label_;
    std::string caption_;
};

class TButton : public TControl {
public:
    TButton(TForm* owner, std::string name);
    ~TButton() override;
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // A click, or Enter (without Shift, Ctrl or Alt) or Space while the
    // button has the focus. Runs inside Application->HandleEvent: errors
    // reach the error box.
    std::function<void(TComponent* sender)> OnClick;
    void Click();
    QWidget* Widget() const noexcept override;

private:
    QPointer<QPushButton> button_;
};

class TLabeledEdit : public TControl {
public:
    TLabeledEdit(TForm* owner, std::string name);
    ~TLabeledEdit() override;
    void SetText(const std::string& text);
    std::string Text() const;  // the whole text, blanks included
    // The attached label, left of the field, placed for its designed size.
    void SetLabelCaption(const std::string& caption);
    std::string LabelCaption() const;
    static constexpr int kLabelWidth = 59;
    static constexpr int kLabelHeight = 13;
    static constexpr int kLabelSpacing = 3;
    // A single-line border without the 3-D effect.
    bool Flat = false;
    QWidget* Widget() const noexcept override;
    QWidget* LabelWidget() const noexcept;

protected:
    void Adjust() override;

private:
    QPointer<QLineEdit> edit_;
    QPointer<QLabel> label_;
};
