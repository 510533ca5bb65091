#include "converter_driver.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/file_ops.h"
#include "text/date_tokens.h"

namespace bm {

namespace {

// The wait polls the clock; a short sleep per pass keeps it off the CPU.
constexpr auto kWaitPass = std::chrono::milliseconds(5);

}  // namespace

ConverterDriver::ConverterDriver(Desk& desk, Desktop& desktop, const Clock& clock,
                                 std::string dataFolder)
    : m_desk(desk),
      m_desktop(desktop),
      m_clock(clock),
      m_dataFolder(std::move(dataFolder)),
      m_policy(desk),
      m_closer(desktop) {}

BuildOutcome ConverterDriver::buildPackage() {
    // Nothing is carried over from an earlier cycle.
    m_arguments.clear();
    m_packagePath.clear();
    m_process = 0;
    m_script.clear();
    for (;;) {
        if (m_policy.test([this] { return m_desk.allStop(); })) return BuildOutcome::Stopped;
        prepareAttempt();
        if (m_policy.test([this] { return regularFileExists(m_packagePath); }))
            m_policy.run([this] { deleteFile(m_packagePath); });
        m_policy.run([this] { m_process = m_desktop.startProgram(m_arguments); });
        m_policy.run(
            [this] { m_desktop.activateProcessWindow(m_process, [this] { m_desk.yield(); }); });
        m_policy.run([this] { m_script = script(); });
        for (const std::string& item : m_script)
            m_policy.run([this, &item] { m_desktop.typeItem(m_process, item); });
        m_policy.run([this] { waitForConverter(); });
        if (m_policy.test([this] { return regularFileExists(m_packagePath); }))
            return BuildOutcome::Built;
        m_policy.run([this] { m_closer.closeWindows(kConverterTitle); });
    }
}

void ConverterDriver::prepareAttempt() {
    m_policy.run([this] {
        m_arguments = {m_desk.text("Text6"), m_desktop.shortPath(m_dataFolder) + "/temp.dat"};
    });
    // Recomputed on every attempt, so an attempt after midnight uses the new date.
    m_policy.run([this] {
        m_packagePath = m_desktop.shortPath(m_desk.outputFolder()) +
                        fillDate(m_desk.outputName(), m_clock.today());
    });
}

std::vector<std::string> ConverterDriver::script() const {
    const std::string title = m_desk.text("Text2");
    return {title,
            "{TAB}",
            title,
            "{TAB}",
            title + ":" + m_desk.text("Text5"),
            "{TAB}",
            "A",
            "Created on " + monthDayYear(m_clock.today()),
            "{TAB}",
            "{ENTER}",
            m_packagePath,
            "{ENTER}"};
}

void ConverterDriver::waitForConverter() {
    // Only the clock counts here: a Stop pressed now is seen by the next attempt.
    const double start = m_clock.monotonicSeconds();
    while (m_clock.monotonicSeconds() - start < kWaitSeconds) {
        m_desk.yield();
        std::this_thread::sleep_for(kWaitPass);
    }
}

void ConverterDriver::reportSuccess(double cycleStart) {
    double end = cycleStart;
    float elapsed = 0;
    m_policy.run([&] { end = m_clock.monotonicSeconds(); });
    m_policy.run([&] { elapsed = static_cast<float>(end - cycleStart); });
    m_policy.run([&] {
        m_desk.setStatus("Process on " + m_desk.text("Text2") + " complete in " +
                         secondsText(elapsed) + "  seconds.");
    });
}

std::string ConverterDriver::secondsText(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(seconds));
    return buffer;
}

}  // namespace bm
