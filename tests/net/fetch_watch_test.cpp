/*
 * Replays scripted, timestamped events into FetchWatch and checks which time limit it reports as
 * passed at each Check step. The stall limit is 10 s and the fetch time limit is 60 s. Each case
 * builds a fresh watch and places its events at whole seconds after a zero clock origin, so times
 * are exact and nothing really waits. The cases fix which intervals count: waiting in the queue or
 * after a new connection starts passes no stall, and each arrival restarts the stall count. Time
 * spent paused counts toward neither limit, and the fetch time limit is reported when both are
 * passed.
 */
#include "net/fetch_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bm::test {
namespace {

using std::chrono::seconds;

// Each step but Check calls the FetchWatch method of the same meaning.
enum class Step { Connecting, Request, Arrival, Pause, Resume, Check };

struct Event {
    Step step;
    int at;                           // seconds from the test's origin
    std::optional<TimeLimit> passed;  // for Check: what the watch must say
};

struct WatchCase {
    const char* what;
    std::vector<Event> events;
};

// In the last case the stall count runs 1 s (5 to 6) before the pause and resumes at 206, so it
// reaches 10 s at 215. The fetch time has 6 s before the pause and 54 s after 206, reaching 60 s
// at 260.
TEST(FetchWatch, LimitsCountOnlyWhatTheFetchItselfWaitsFor) {
    constexpr auto stall = TimeLimit::Stall;
    constexpr auto tooLong = TimeLimit::FetchTime;
    constexpr Step request = Step::Request, arrival = Step::Arrival, check = Step::Check,
                   connecting = Step::Connecting, pause = Step::Pause, resume = Step::Resume;
    // Stall time 10 s, fetch time 60 s.
    const std::vector<WatchCase> cases = {
        {"queued for a connection", {{check, 1000, {}}}},
        {"nothing answers a request", {{request, 0, {}}, {check, 9, {}}, {check, 10, stall}}},
        {"bytes keep a fetch alive",
         {{request, 0, {}},
          {arrival, 8, {}},
          {arrival, 16, {}},
          {check, 25, {}},
          {check, 26, stall}}},
        {"connecting is the connect limit's",
         {{connecting, 0, {}}, {arrival, 1, {}}, {check, 59, {}}, {check, 60, tooLong}}},
        {"a redirect's new connection and its request",
         {{request, 0, {}},
          {arrival, 1, {}},
          {connecting, 2, {}},
          {check, 15, {}},
          {request, 20, {}},
          {check, 29, {}},
          {check, 30, stall}}},
        {"fetch time counts from the first look-up",
         {{connecting, 100, {}},
          {request, 101, {}},
          {arrival, 110, {}},
          {arrival, 119, {}},
          {arrival, 128, {}},
          {arrival, 137, {}},
          {arrival, 146, {}},
          {arrival, 155, {}},
          {check, 159, {}},
          {check, 160, tooLong}}},
        {"fetch time outranks a stall", {{request, 0, {}}, {check, 60, tooLong}}},
        // Held back by the transfer's memory budget, not by the server.
        {"a paused fetch passes no limit",
         {{request, 0, {}}, {arrival, 5, {}}, {pause, 6, {}}, {check, 500, {}}}},
        {"the time paused counts against neither limit",
         {{request, 0, {}},
          {arrival, 5, {}},
          {pause, 6, {}},
          {resume, 206, {}},
          {check, 214, {}},
          {check, 215, stall},
          {arrival, 250, {}},
          {check, 259, {}},
          {check, 260, tooLong}}},
    };
    // A default time_point is the clock's epoch, so each event's time is only its offset in
    // seconds.
    const FetchWatch::Clock::time_point origin{};
    for (const WatchCase& c : cases) {
        // The first argument is the stall limit and the second the fetch time limit. A new watch
        // per case keeps cases from affecting each other.
        FetchWatch watch(seconds(10), seconds(60));
        for (const Event& event : c.events) {
            const auto at = origin + seconds(event.at);
            switch (event.step) {
                case Step::Connecting:
                    watch.connecting(at);
                    break;
                case Step::Request:
                    watch.requestStarting(at);
                    break;
                case Step::Arrival:
                    watch.arrived(at);
                    break;
                case Step::Pause:
                    watch.paused(at);
                    break;
                case Step::Resume:
                    watch.resumed(at);
                    break;
                case Step::Check:
                    // An empty optional means no limit is passed at that moment. The message names
                    // the case and the second.
                    EXPECT_EQ(watch.passed(at), event.passed) << c.what << " at " << event.at;
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace bm::test
