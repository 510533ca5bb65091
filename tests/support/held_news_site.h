#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "support/loopback_server.h"

namespace bm::test {

// Every wait of a test for the program has the margin of a machine whose
// cores are shared with other work; none of them is a measurement.
inline constexpr std::chrono::seconds kProgramPatience{60};

// A news site on loopback: an index page linking two of today's articles
// under /news/YYYY/MM/DD/, the first of which can be held back, so that a
// cycle stays in its document phase (temp.dat open, the data folder's lock
// held) until the test lets it go.
class HeldNewsSite {
public:
    explicit HeldNewsSite(bool holdFirstArticle);
    ~HeldNewsSite();

    void release();
    // Waits (bounded) until the first article has been asked for.
    bool firstAsked() const;

    std::string indexUrl() const { return m_server.url("/index.html"); }
    std::string maskUrl() const { return m_server.url("/news/YYYY/MM/DD/"); }
    int requests() const { return m_requests; }
    // A data folder's news.txt and user.txt with this site queued as NAME.
    void writeCatalogue(const std::string& dataFolder, const std::string& name) const;

private:
    LoopbackServer m_server;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held;
    std::atomic<bool> m_firstAsked{false};
    std::atomic<int> m_requests{0};
};

}  // namespace bm::test
