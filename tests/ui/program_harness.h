#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/controller.h"
#include "engine/clock.h"
#include "support/fake_build_phase.h"
#include "support/fake_dialogs.h"
#include "support/fake_transfer.h"
#include "test_home.h"
#include "ui/main_window.h"
#include "ui/window_messages.h"

namespace bm::test {

// The system's clock on a fixed day: real timers, a date tests can name.
class FixedDateClock : public SystemClock {
public:
    CivilDate today() const override { return {2024, 3, 9}; }
};

// The controller with fake parts at its seams over a data folder of its own,
// and the window over it once started as the program starts it. Fetches end
// when the harness runs the event loop.
struct Harness {
    Harness();
    ~Harness();

    // A new controller in place of the one there (the window goes with it),
    // handing the settings of brindlemark.ini to apply.
    void makeController(std::function<void(const HarvestSettings&)> apply = {});

    // The controller's start-up, then (not unattended, not ended) the window
    // shown, as the program does. False as startUp gives it.
    bool startUp(StartMode mode = {});
    // The unattended start as the program makes it on a display: the window
    // shown minimized, then the start-up that runs the cycle.
    bool startUnattendedInWindow();

    // One queued site whose index links one article, and settings that pass
    // the cycle's checks.
    void writeOneSite();

    MainWindow& window() { return *m_window; }
    bool hasWindow() const { return m_window != nullptr; }
    template <class W = QWidget>
    W* control(const char* name) {
        return window().findChild<W*>(QLatin1String(name));
    }
    std::string text(const char* box) { return control<QLineEdit>(box)->text().toStdString(); }
    // Typed into the box, as a user types it.
    void setText(const char* box, const std::string& text);
    bool ticked(const char* box) { return control<QCheckBox>(box)->isChecked(); }
    // Clicked, as a user ticks it, when not so already.
    void setTicked(const char* box, bool on) {
        if (ticked(box) != on) control<QCheckBox>(box)->click();
    }
    void click(const char* button) { control<QPushButton>(button)->click(); }
    const AppState& state() const { return controller->state(); }

    // Runs the event loop, ending fetches as they come unless held, until
    // done holds or 20 seconds have passed.
    bool runUntil(const std::function<bool()>& done);
    // Until the running cycle has finished.
    bool finishCycle();

    TestHome home;
    FakeTransfer transfer;
    FakeDialogs dialogs;
    FixedDateClock clock;
    FakeBuildPhase builder{clock};
    // The program's log (what standard output would get).
    std::ostringstream log;
    // The mail password's keyring the next controller is given; none: no
    // keyring answers.
    MailKeyring* keyring = nullptr;
    std::unique_ptr<Controller> controller;
    // Fetches stay under way while set.
    bool holdFetches = false;

private:
    WindowMessages m_earlyMessages{dialogs, nullptr};
    std::unique_ptr<MainWindow> m_window;
};

// The named control of a window or dialog; a test without it cannot go on.
template <class W = QWidget>
W* child(QWidget& parent, const char* name) {
    auto* widget = parent.findChild<W*>(QLatin1String(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

inline const std::string kIndex = "http://news.example/index.html";
inline const std::string kArticle = "http://news.example/a1.html";

}  // namespace bm::test
