#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/clock.h"
#include "support/fake_build_phase.h"
#include "support/fake_dialogs.h"
#include "support/fake_transfer.h"
#include "test_home.h"
#include "ui/main_window.h"
#include "ui/program.h"

namespace bm::test {

// The system's clock on a fixed day: real timers, a date tests can name.
class FixedDateClock : public SystemClock {
public:
    CivilDate today() const override { return {2024, 3, 9}; }
};

// A program with fake parts at its seams over a data folder of its own.
// Fetches end when the harness runs the event loop.
struct Harness {
    Harness();

    // One queued site whose index links one article, and settings that pass
    // the cycle's checks.
    void writeOneSite();

    FrmMain& window() { return *program->window(); }
    template <class W = QWidget>
    W* control(const char* name) {
        return window().findChild<W*>(QLatin1String(name));
    }
    std::string text(const char* box) { return control<QLineEdit>(box)->text().toStdString(); }
    void setText(const char* box, const std::string& text) {
        control<QLineEdit>(box)->setText(QString::fromStdString(text));
    }
    bool ticked(const char* box) { return control<QCheckBox>(box)->isChecked(); }
    void setTicked(const char* box, bool on) { control<QCheckBox>(box)->setChecked(on); }
    void click(const char* button) { control<QPushButton>(button)->click(); }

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
    std::unique_ptr<Program> program;
    // Fetches stay under way while set.
    bool holdFetches = false;
};

inline const std::string kIndex = "http://news.example/index.html";
inline const std::string kArticle = "http://news.example/a1.html";

}  // namespace bm::test
