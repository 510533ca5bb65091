/*
 * Serves an index linking two articles under today's date and holds back the chosen article: its
 * handler, on a server thread, blocks on a condition variable until release() clears the hold.
 * Handlers set atomic flags when asked, so the test can wait until a request reaches the server
 * before it releases the hold. The destructor releases too, so a held handler is not left blocked.
 */
#include "support/held_news_site.h"

#include <QDate>
#include <thread>

#include "support/temp_folder.h"

namespace bm::test {

namespace {

std::string article(const std::string& title) {
    return "<html><head><title>" + title + "</title></head><body>\n<!-- TextStart -->" + title +
           " happened today.<!-- TextEnd -->\n</body></html>";
}

}  // namespace

HeldNewsSite::HeldNewsSite(Held held) : m_held(held) {
    // The index links and the routes are built from this one day string, so they always match.
    const std::string day =
        QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
    httplib::Server& http = m_server.http();
    http.Get("/index.html", [day](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body><a href=\"/news/" + day +
                                 "/first.html\">First</a><a href=\"/news/" + day +
                                 "/second.html\">Second</a></body></html>",
                             "text/html");
    });
    http.Get("/news/" + day + "/first.html",
             [this](const httplib::Request&, httplib::Response& response) {
                 m_firstAsked = true;
                 answerArticle(Held::FirstArticle, "First story", response);
             });
    http.Get("/news/" + day + "/second.html",
             [this](const httplib::Request&, httplib::Response& response) {
                 m_secondAsked = true;
                 answerArticle(Held::SecondArticle, "Second story", response);
             });
    // The logger runs once per answered request, so m_requests counts them.
    http.set_logger([this](const httplib::Request&, const httplib::Response&) { ++m_requests; });
    m_server.start();
}

void HeldNewsSite::answerArticle(Held which, const std::string& title,
                                 httplib::Response& response) {
    std::unique_lock lock(m_mutex);
    // With the predicate checked under the mutex, the article that is not held returns at once,
    // and a spurious wakeup does not end the wait.
    m_released.wait(lock, [&] { return m_held != which; });
    response.set_content(article(title), "text/html");
}

HeldNewsSite::~HeldNewsSite() {
    release();
}

void HeldNewsSite::release() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so a handler cannot check the predicate and then miss the notify.
        m_held = Held::Nothing;
    }
    m_released.notify_all();
}

bool HeldNewsSite::waitFor(const std::atomic<bool>& asked) {
    const auto end = std::chrono::steady_clock::now() + kProgramPatience;
    // Polls every 20 ms until the flag is set or kProgramPatience passes; the final read tells
    // which of the two happened.
    while (!asked && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return asked;
}

void HeldNewsSite::writeCatalogue(const std::string& dataFolder, const std::string& name) const {
    writeFile(dataFolder + "/news.txt", name + "\r\n" + indexUrl() + "\r\n" + maskUrl() + "\r\n");
    writeFile(dataFolder + "/user.txt", name + "\r\n");
}

}  // namespace bm::test
