#pragma once
// The controls the window uses: a label, a push button and an edit field
// with an attached label. Each lives on its form's widget.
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
    void SetBounds(int left, int top, int width, int height);
    void SetTabOrder(int order);
    int TabOrder() const noexcept { return tabOrder_; }
    virtual QWidget* Widget() const noexcept = 0;

protected:
    TForm* form_;
    int tabOrder_ = -1;
};

class TLabel : public TControl {
public:
    TLabel(TForm* owner, std::string name);
    ~TLabel() override;
    void SetCaption(const std::string& caption);  // lines separated by CR LF
    std::string Caption() const;
    TFont Font;
    void ApplyFont();
    bool AutoSize = true;
    bool CenterLines = false;
    QWidget* Widget() const noexcept override;

private:
    QLabel* label_;
};

class TButton : public TControl {
public:
    TButton(TForm* owner, std::string name);
    ~TButton() override;
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Runs inside Application->HandleEvent: errors reach the error box.
    std::function<void(TComponent* sender)> OnClick;
    QWidget* Widget() const noexcept override;

private:
    QPushButton* button_;
};

class TLabeledEdit : public TControl {
public:
    TLabeledEdit(TForm* owner, std::string name);
    ~TLabeledEdit() override;
    void SetText(const std::string& text);
    std::string Text() const;  // the whole text, blanks included
    void SetLabelCaption(const std::string& caption);
    std::string LabelCaption() const;
    bool Flat = false;
    QWidget* Widget() const noexcept override;

private:
    QLineEdit* edit_;
    QLabel* label_;
};
