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

HeldNewsSite::HeldNewsSite(bool holdFirstArticle) : m_held(holdFirstArticle) {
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
                 std::unique_lock lock(m_mutex);
                 m_released.wait(lock, [this] { return !m_held; });
                 response.set_content(article("First story"), "text/html");
             });
    http.Get("/news/" + day + "/second.html",
             [](const httplib::Request&, httplib::Response& response) {
                 response.set_content(article("Second story"), "text/html");
             });
    http.set_logger([this](const httplib::Request&, const httplib::Response&) { ++m_requests; });
    m_server.start();
}

HeldNewsSite::~HeldNewsSite() {
    release();
}

void HeldNewsSite::release() {
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

bool HeldNewsSite::firstAsked() const {
    const auto end = std::chrono::steady_clock::now() + kProgramPatience;
    while (!m_firstAsked && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return m_firstAsked;
}

void HeldNewsSite::writeCatalogue(const std::string& dataFolder, const std::string& name) const {
    writeFile(dataFolder + "/news.txt", name + "\r\n" + indexUrl() + "\r\n" + maskUrl() + "\r\n");
    writeFile(dataFolder + "/user.txt", name + "\r\n");
}

}  // namespace bm::test
