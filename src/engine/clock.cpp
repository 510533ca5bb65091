#include "engine/clock.h"

#include <QTimer>
#include <chrono>
#include <cmath>
#include <ctime>

namespace bm {

namespace {

// Qt's single-shot timer cannot be called off from inside its own call, so
// dropping the call only disarms it; the timer then fires into nothing.
class TimerCall final : public ScheduledCall {
public:
    explicit TimerCall(std::shared_ptr<bool> armed) : m_armed(std::move(armed)) {}
    ~TimerCall() override { *m_armed = false; }

private:
    std::shared_ptr<bool> m_armed;
};

}  // namespace

CivilDate SystemClock::today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

double SystemClock::monotonicSeconds() const {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<ScheduledCall> SystemClock::callAfter(double seconds, std::function<void()> call) {
    auto armed = std::make_shared<bool>(true);
    const auto milliseconds = static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000.0));
    QTimer::singleShot(milliseconds, [armed, call = std::move(call)] {
        if (*armed) call();
    });
    return std::make_unique<TimerCall>(std::move(armed));
}

}  // namespace bm
