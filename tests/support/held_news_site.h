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
// under /news/YYYY/MM/DD/, one of which can be held back, so that a cycle
// stays in its document phase (temp.dat open, the data folder's lock held)
// until the test lets it go.
class HeldNewsSite {
public:
    enum class Held { Nothing, FirstArticle, SecondArticle };

    explicit HeldNewsSite(bool holdFirstArticle)
        : HeldNewsSite(holdFirstArticle ? Held::FirstArticle : Held::Nothing) {}
    explicit HeldNewsSite(Held held);
    ~HeldNewsSite();

    void release();
    // Waits (bounded) until the first article has been asked for.
    bool firstAsked() const { return waitFor(m_firstAsked); }
    // Waits (bounded) until the second article has been asked for.
    bool secondAsked() const { return waitFor(m_secondAsked); }

    std::string indexUrl() const { return m_server.url("/index.html"); }
    std::string maskUrl() const { return m_server.url("/news/YYYY/MM/DD/"); }
    int requests() const { return m_requests; }
    // A data folder's news.txt and user.txt with this site queued as NAME.
    void writeCatalogue(const std::string& dataFolder, const std::string& name) const;

private:
    void answerArticle(Held which, const std::string& title, httplib::Response& response);
    static bool waitFor(const std::atomic<bool>& asked);

    LoopbackServer m_server;
    std::mutex m_mutex;
    std::condition_variable m_released;
    Held m_held;
    std::atomic<bool> m_firstAsked{false};
    std::atomic<bool> m_secondAsked{false};
    std::atomic<int> m_requests{0};
};

}  // namespace bm::test
