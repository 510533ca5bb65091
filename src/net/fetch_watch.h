#pragma once

#include <chrono>
#include <optional>

namespace bm {

// The time limits of a fetch.
enum class TimeLimit {
    Stall,      // nothing arrived for the stall time while an answer was awaited
    FetchTime,  // the whole fetch took longer than the fetch time
};

// The time limits of one fetch, kept by the transfer rather than by libcurl:
// libcurl's low-speed rule counts only body bytes, so an answer whose head
// is slow to come (a redirect's, on a busy machine) looks to it like a
// server that stopped sending. Here every byte that arrives counts.
class FetchWatch {
public:
    using Clock = std::chrono::steady_clock;

    FetchWatch(std::chrono::seconds stallTime, std::chrono::seconds fetchTime);

    // A look-up or a connection is under way: the connect limit governs it,
    // not the stall limit.
    void connecting(Clock::time_point now);
    // A request is about to go out; its answer is awaited from now.
    void requestStarting(Clock::time_point now);
    // Bytes of an answer arrived.
    void arrived(Clock::time_point now);
    // The transfer holds the fetch back (its memory budget), and lets it go
    // on: the time it waited counts against neither limit.
    void paused(Clock::time_point now);
    void resumed(Clock::time_point now);

    // The limit the fetch has passed at now, if any. The fetch time counts
    // from the fetch's first look-up, connection or request, so waiting for a
    // free connection to its host is not held against it.
    std::optional<TimeLimit> passed(Clock::time_point now) const;
    std::chrono::seconds limit(TimeLimit which) const;

private:
    void begin(Clock::time_point now);

    std::chrono::seconds m_stallTime;
    std::chrono::seconds m_fetchTime;
    std::optional<Clock::time_point> m_begun;
    // The last arrival, or the request's start; empty while no answer is awaited.
    std::optional<Clock::time_point> m_lastArrival;
    std::optional<Clock::time_point> m_pausedSince;
};

}  // namespace bm
