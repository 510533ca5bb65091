#pragma once

#include <string>
#include <vector>

#include "desktop.h"
#include "engine/build_phase.h"
#include "engine/clock.h"
#include "engine/desk.h"
#include "engine/error_policy.h"
#include "window_closer.h"

namespace bm {

// The build phase: starts the outside converter on temp.dat, types its
// script, waits, and tries again until the package exists or Stop is found.
class ConverterDriver : public BuildPhase {
public:
    // dataFolder holds temp.dat (no trailing "/"). The converter's path, the
    // dated title and the signature are read from desk ("Text6", "Text2",
    // "Text5"), the package's folder and name from desk.outputFolder() and
    // desk.outputName(), afresh on every attempt.
    ConverterDriver(Desk& desk, Desktop& desktop, const Clock& clock, std::string dataFolder);

    BuildOutcome buildPackage() override;
    void reportSuccess(double cycleStart) override;

    // The text that the converter's windows have in their titles.
    static constexpr const char* kConverterTitle = "Paperback for Windows 2.0";
    // Seconds given to the converter after the script.
    static constexpr double kWaitSeconds = 10.0;

    // The seconds of the success report: at most seven significant digits,
    // no trailing zeros, no decimal point for a whole number.
    static std::string secondsText(float seconds);

private:
    void prepareAttempt();
    std::vector<std::string> script() const;
    void waitForConverter();

    Desk& m_desk;
    Desktop& m_desktop;
    const Clock& m_clock;
    std::string m_dataFolder;
    ErrorPolicy m_policy;
    WindowCloser m_closer;

    // Values of the current attempt; a failed step leaves the earlier ones.
    std::vector<std::string> m_arguments;
    std::string m_packagePath;
    ProcessId m_process = 0;
    std::vector<std::string> m_script;
};

}  // namespace bm
