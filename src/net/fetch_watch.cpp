/*
 * Keeps a fetch's time limits as three optional time points, compared with now only when passed is
 * asked. connecting and requestStarting set the start once, an arrival moves the stall mark only
 * while an answer is awaited, and resuming after a pause shifts both marks forward by the pause's
 * length.
 */
#include "net/fetch_watch.h"

namespace bm {

FetchWatch::FetchWatch(std::chrono::seconds stallTime, std::chrono::seconds fetchTime)
    : m_stallTime(stallTime), m_fetchTime(fetchTime) {}

void FetchWatch::connecting(Clock::time_point now) {
    begin(now);
    m_lastArrival.reset();
}

void FetchWatch::requestStarting(Clock::time_point now) {
    begin(now);
    m_lastArrival = now;
}

void FetchWatch::arrived(Clock::time_point now) {
    if (m_lastArrival) m_lastArrival = now;
}

void FetchWatch::paused(Clock::time_point now) {
    if (!m_pausedSince) m_pausedSince = now;
}

void FetchWatch::resumed(Clock::time_point now) {
    if (!m_pausedSince) return;
    const Clock::duration waited = now - *m_pausedSince;
    m_pausedSince.reset();
    // Example: begun at 10 s and paused from 20 s to 25 s, begun becomes 15 s, so at 40 s the
    // fetch has used 25 s.
    if (m_begun) *m_begun += waited;
    if (m_lastArrival) *m_lastArrival += waited;
}

std::optional<TimeLimit> FetchWatch::passed(Clock::time_point now) const {
    if (m_pausedSince) return std::nullopt;
    // The fetch time is checked first, so when both limits are passed FetchTime is reported.
    if (m_begun && now - *m_begun >= m_fetchTime) return TimeLimit::FetchTime;
    if (m_lastArrival && now - *m_lastArrival >= m_stallTime) return TimeLimit::Stall;
    return std::nullopt;
}

std::chrono::seconds FetchWatch::limit(TimeLimit which) const {
    return which == TimeLimit::Stall ? m_stallTime : m_fetchTime;
}

void FetchWatch::begin(Clock::time_point now) {
    if (!m_begun) m_begun = now;
}

}  // namespace bm
