// Articles split over several pages, read whole by a cycle with the real
// transfer against a site on loopback.
#include <map>
#include <mutex>

#include "cycle_fixture.h"
#include "engine/article_pages.h"
#include "net/curl_transfer.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

// A marked article page with more in its head and after its text.
std::string pagedArticle(const std::string& title, const std::string& head, const std::string& body,
                         const std::string& after = "") {
    return "<html><head><title>" + title + "</title>" + head + "</head><body>\n<!-- TextStart -->" +
           body + "<!-- TextEnd -->\n" + after + "</body></html>";
}

std::string relNext(const std::string& href) {
    return "<link rel=\"next\" href=\"" + href + "\">";
}

std::string pager(const std::string& href, const std::string& text) {
    return "<nav class=\"pagination\"><a href=\"" + href + "\">" + text + "</a></nav>";
}

struct PagesCase {
    std::string name;
    std::string article;  // its address on the site
    bool followPages;
    std::string body;                    // the book's record's body
    std::map<std::string, int> fetches;  // how often each page was asked for
    Texts errors;
};

class ArticlePagesTest : public CycleTest, public ::testing::WithParamInterface<PagesCase> {
protected:
    void SetUp() override {
        // Three pages: the first names the second in its head, the second
        // the third in its pager.
        serve("/s/three.html", pagedArticle("Three", relNext("three-2.html"), "One"));
        serve("/s/three-2.html",
              pagedArticle("Three (2)", "", "Two", pager("/s/three-3.html", "Next &raquo;")));
        serve("/s/three-3.html", pagedArticle("Three (3)", relNext("three-4.html"), "Three"));
        // The page after the first leads back to it.
        serve("/s/back/", pagedArticle("Back", relNext("/s/back/2/"), "Front"));
        m_server.http().Get("/s/back/2/",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                count(request);
                                response.set_redirect("/s/back/");
                            });
        // Every page names the next, without end.
        m_server.http().Get(R"(/s/endless/(\d+))", [this](const httplib::Request& request,
                                                          httplib::Response& response) {
            count(request);
            const int page = std::stoi(request.matches[1]);
            response.set_content(pagedArticle("Endless", relNext(std::to_string(page + 1)),
                                              "P" + std::to_string(page)),
                                 "text/html");
        });
        serve("/s/endless", pagedArticle("Endless", relNext("endless/2"), "P1"));
        m_server.start();
    }

    void serve(const std::string& path, const std::string& page) {
        m_server.http().Get(
            path, [this, page](const httplib::Request& request, httplib::Response& response) {
                count(request);
                response.set_content(page, "text/html");
            });
    }
    void count(const httplib::Request& request) {
        const std::lock_guard lock(m_mutex);
        ++m_fetches[request.path];
    }
    std::map<std::string, int> fetches() {
        const std::lock_guard lock(m_mutex);
        return m_fetches;
    }

    LoopbackServer m_server;
    std::mutex m_mutex;
    std::map<std::string, int> m_fetches;
};

TEST_P(ArticlePagesTest, PagesAreJoinedInOrderEachFetchedOnce) {
    const PagesCase& c = GetParam();
    m_server.http().Get("/s/index.html", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(indexPage("Site", {c.article}), "text/html");
    });
    catalogue = {{"Site", m_server.url("/s/index.html"), m_server.url("/s/")}};
    queue({0});
    inputs.sections[0].settings.followPages = c.followPages;

    CurlTransfer live;
    runLive(live);

    ASSERT_EQ(cycle->result(), CycleResult::Built) << c.name;
    const std::string title = c.name.starts_with("Endless") ? "Endless"
                              : c.name.starts_with("Back")  ? "Back"
                                                            : "Three";
    EXPECT_EQ(builder.bookBytes, bookRecord(title, c.body)) << c.name;
    EXPECT_EQ(observer.errors(), c.errors) << c.name;
    std::map<std::string, int> fetched = fetches();
    fetched.erase("/s/index.html");
    EXPECT_EQ(fetched, c.fetches) << c.name;
}

std::string endlessBody() {
    std::string body = "P1";
    for (int page = 2; page <= ArticlePages::kMostPages; ++page)
        body += "\r\rP" + std::to_string(page);
    return body;
}

std::map<std::string, int> endlessFetches() {
    std::map<std::string, int> fetches{{"/s/endless", 1}};
    for (int page = 2; page <= ArticlePages::kMostPages; ++page)
        fetches["/s/endless/" + std::to_string(page)] = 1;
    return fetches;
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, ArticlePagesTest,
    ::testing::Values(
        // The third page names a fourth that is not there: the article is
        // the three, and the missing page is reported.
        PagesCase{"ThreePages",
                  "/s/three.html",
                  true,
                  "One\r\rTwo\r\rThree",
                  {{"/s/three.html", 1}, {"/s/three-2.html", 1}, {"/s/three-3.html", 1}},
                  {"An error occurred: HTTP 404 Not Found (-404)"}},
        PagesCase{
            "ThreePagesNotFollowed", "/s/three.html", false, "One", {{"/s/three.html", 1}}, {}},
        // The second page leads back to the first: the redirect's landing is
        // the one page asked for twice, and it ends the article.
        PagesCase{
            "BackToTheFirst", "/s/back/", true, "Front", {{"/s/back/", 2}, {"/s/back/2/", 1}}, {}},
        PagesCase{"EndlessEndsAtTheMost", "/s/endless", true, endlessBody(), endlessFetches(), {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace bm::test
