#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop.h"
#include "engine/build_phase.h"
#include "engine/clock.h"
#include "engine/error_policy.h"
#include "window_closer.h"

namespace bm {

// The converter road: starts the outside converter on the book source, gives
// its window the focus, types its script, waits, and tries again until the
// package exists, Stop is found, or (unattended) the attempts allowed are
// used up. Every wait goes through the clock, so the window stays live.
class ConverterDriver final : public BuildPhase {
public:
    ConverterDriver(Desktop& desktop, Clock& clock);
    ~ConverterDriver() override;

    bool needsConverter() const override { return true; }
    void build(const BookJob& job, CycleObserver& observer, Done done) override;
    void stop() override { m_stopRequested = true; }
    void abandon() override;

    // The text that the converter's windows have in their titles.
    static constexpr const char* kConverterTitle = "Paperback for Windows 2.0";
    // Seconds given to the converter after the script.
    static constexpr double kWaitSeconds = 10.0;
    // How often the activation of the converter's window is looked at.
    static constexpr double kActivationPollSeconds = 0.02;

    // The keystroke script of one attempt.
    static std::vector<std::string> script(const BookJob& job);

private:
    void attempt();
    void startConverter();
    void pollActivation();
    void typeScript();
    void waitedForConverter();
    void end(BuildOutcome outcome);
    void later(double seconds, void (ConverterDriver::*step)());

    Desktop& m_desktop;
    Clock& m_clock;
    WindowCloser m_closer;

    // One build.
    BookJob m_job;
    CycleObserver* m_observer = nullptr;
    std::unique_ptr<ErrorPolicy> m_policy;
    Done m_done;
    bool m_stopRequested = false;
    int m_attempts = 0;
    std::vector<std::string> m_arguments;
    ProcessId m_process = 0;
    std::unique_ptr<Activation> m_activation;
    std::unique_ptr<ScheduledCall> m_next;
};

}  // namespace bm
