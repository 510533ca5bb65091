#include "converter_driver.h"

#include <filesystem>

#include "engine/file_ops.h"
#include "text/date_tokens.h"

namespace bm {

ConverterDriver::ConverterDriver(Desktop& desktop, Clock& clock)
    : m_desktop(desktop), m_clock(clock), m_closer(desktop) {}

ConverterDriver::~ConverterDriver() {
    abandon();
}

void ConverterDriver::build(const BookJob& job, CycleObserver& observer, Done done) {
    // Nothing is carried over from an earlier cycle.
    m_job = job;
    m_observer = &observer;
    m_policy = std::make_unique<ErrorPolicy>(observer);
    m_done = std::move(done);
    m_stopRequested = false;
    m_attempts = 0;
    m_arguments.clear();
    m_process = 0;
    m_activation.reset();
    later(0, &ConverterDriver::attempt);
}

void ConverterDriver::abandon() {
    m_next.reset();
    m_activation.reset();
    m_done = nullptr;
}

void ConverterDriver::later(double seconds, void (ConverterDriver::*step)()) {
    m_next = m_clock.callAfter(seconds, [this, step] { (this->*step)(); });
}

void ConverterDriver::attempt() {
    if (m_policy->test([this] { return m_stopRequested; })) return end(BuildOutcome::Stopped);
    if (m_job.unattended && m_attempts >= m_job.buildAttempts) {
        // An unattended run must end: nobody is there to press Stop.
        m_policy->run([this] {
            m_observer->statusChanged("Package not built after " +
                                      std::to_string(m_job.buildAttempts) + " attempts.");
        });
        return end(BuildOutcome::Unbuilt);
    }
    ++m_attempts;
    m_policy->run([this] {
        const std::string folder =
            std::filesystem::path(m_job.bookSourcePath).parent_path().string();
        m_arguments = {m_job.converterPath,
                       m_desktop.shortPath(folder) + "/" +
                           std::filesystem::path(m_job.bookSourcePath).filename().string()};
    });
    if (m_policy->test([this] { return regularFileExists(m_job.packagePath); }))
        m_policy->run([this] { deleteFile(m_job.packagePath); });
    startConverter();
}

void ConverterDriver::startConverter() {
    m_policy->run([this] { m_process = m_desktop.startProgram(m_arguments); });
    m_activation.reset();
    m_policy->run([this] { m_activation = m_desktop.activateProcessWindow(m_process); });
    pollActivation();
}

// An activation that fails is reported and the script is typed all the
// same: whatever window has the focus refuses it, and the attempt repeats.
void ConverterDriver::pollActivation() {
    bool done = true;
    if (m_activation) m_policy->run([&] { done = m_activation->poll(); });
    if (!done) return later(kActivationPollSeconds, &ConverterDriver::pollActivation);
    m_activation.reset();
    typeScript();
}

void ConverterDriver::typeScript() {
    std::vector<std::string> items;
    m_policy->run([&] { items = script(m_job); });
    for (const std::string& item : items)
        m_policy->run([&] { m_desktop.typeItem(m_process, item); });
    // Only the clock counts here: a Stop pressed now is seen by the next attempt.
    later(kWaitSeconds, &ConverterDriver::waitedForConverter);
}

void ConverterDriver::waitedForConverter() {
    if (m_policy->test([this] { return regularFileExists(m_job.packagePath); })) {
        // A daily unattended run would otherwise leave a converter a day behind.
        if (m_job.unattended) m_policy->run([this] { m_desktop.closeProcessWindows(m_process); });
        return end(BuildOutcome::Built);
    }
    m_policy->run([this] { m_closer.closeWindows(kConverterTitle); });
    // The next attempt begins at once, from the event loop.
    later(0, &ConverterDriver::attempt);
}

void ConverterDriver::end(BuildOutcome outcome) {
    m_next.reset();
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done) done(outcome);
}

std::vector<std::string> ConverterDriver::script(const BookJob& job) {
    return {job.title,
            "{TAB}",
            job.title,
            "{TAB}",
            job.title + ":" + job.signature,
            "{TAB}",
            "A",
            "Created on " + monthDayYear(job.date),
            "{TAB}",
            "{ENTER}",
            job.packagePath,
            "{ENTER}"};
}

}  // namespace bm
