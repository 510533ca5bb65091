#pragma once

#include <cstdint>
#include <map>

namespace bm {

// The bytes that the bodies of the fetches under way hold, across one
// transfer. Past the limit a fetch waits (paused) until others have ended,
// so many large pages arriving at once on a fast network do not all sit in
// memory together; the oldest fetch under way always goes on, so the
// transfer never waits on itself.
class BodyBudget {
public:
    using Serial = std::uint64_t;

    explicit BodyBudget(std::int64_t limit) : m_limit(limit) {}

    void setLimit(std::int64_t limit) { m_limit = limit; }
    // A fetch began; serials grow with the fetches' start.
    void opened(Serial serial) { m_held.emplace(serial, 0); }
    // Whether the fetch may hold bytes more now; when it may, they count.
    bool take(Serial serial, std::int64_t bytes);
    // The fetch ended or was cancelled: its body is no longer the transfer's.
    void closed(Serial serial);
    std::int64_t held() const { return m_total; }

private:
    std::int64_t m_limit;
    std::int64_t m_total = 0;
    std::map<Serial, std::int64_t> m_held;
};

}  // namespace bm
