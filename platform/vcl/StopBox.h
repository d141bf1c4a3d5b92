#pragma once
// The window of the error box and of the last-resort box: the text, the
// caption, one OK button and the stop icon, modal to the application. Its
// title bar offers closing only; the box is wide enough for the window
// manager to show its caption whole, and a word too long for the screen
// breaks within it.
#include <QMessageBox>

class StopBox : public QMessageBox {
public:
    StopBox(const QString& caption, const QString& text, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Runs after every sizing of the message box's own.
    void Fit();
    int CaptionWidth() const;

    QWidget* wrapped_ = nullptr;  // in place of the box's label once a word ran off it
    int textWidth_ = 0;           // the width the box chose for the text then
};
