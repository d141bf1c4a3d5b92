#pragma once
// What the window tests share: a main() that gives each test program its own
// configuration directory and the one application object, and a watcher
// that reads and closes the modal boxes the code under test opens.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

namespace guitest {

// The configuration directory of this test program: no test touches the
// settings of the user who runs it.
inline std::string& ConfigHome() {
    static std::string dir;
    return dir;
}

// The settings file the program uses under ConfigHome().
inline std::string SettingsFile() { return ConfigHome() + "/month-transfer/month-transfer.ini"; }

inline void RemoveSettings() { std::filesystem::remove(SettingsFile()); }

// What a box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    std::vector<QWidget*> visibleWindows;  // other top-level windows shown then
};

// Polls the event loop of whatever waits (a box, the message loop) and
// closes every message box that comes up with its OK button, after an
// optional look. Stops at its destruction or after `limitMs`, when it closes
// every window so that a hanging test ends.
class BoxWatcher {
public:
    explicit BoxWatcher(std::function<void(QMessageBox&)> look = {}, int limitMs = 20000)
        : look_(std::move(look)), limitMs_(limitMs) {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    const std::vector<SeenBox>& Seen() const { return seen_; }
    bool TimedOut() const { return timedOut_; }

private:
    void Poll() {
        if (clock_.elapsed() > limitMs_) {
            timedOut_ = true;
            timer_.stop();
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            for (QWidget* w : QApplication::topLevelWidgets()) w->close();
            QCoreApplication::quit();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("guitest-seen").toBool()) return;
        box->setProperty("guitest-seen", true);
        SeenBox seen;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.modality = box->windowModality();
        seen.parent = box->parentWidget();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != box && w->isVisible()) seen.visibleWindows.push_back(w);
        seen_.push_back(seen);
        if (look_) look_(*box);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        else box->close();
    }

    std::function<void(QMessageBox&)> look_;
    int limitMs_;
    QElapsedTimer clock_;
    QTimer timer_;
    std::vector<SeenBox> seen_;
    bool timedOut_ = false;
};

inline int Main(int argc, char** argv) {
    char dir[] = "/tmp/month-transfer-gui.XXXXXX";
    if (!mkdtemp(dir)) return 2;
    ConfigHome() = dir;
    setenv("XDG_CONFIG_HOME", dir, 1);
    int result;
    {
        TApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(dir);
    return result;
}

}  // namespace guitest
