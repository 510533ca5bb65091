// A whole cycle with the real transfer component against two sites on loopback.
#include <gtest/gtest.h>

#include <filesystem>

#include "cycle_fixture.h"
#include "loopback_site.h"
#include "net/curl_transfer.h"

namespace bm::test {
namespace {

void serve(httplib::Server& http, const std::string& path, const std::string& page,
           int status = 200) {
    http.Get(path, [page, status](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(page, "text/html");
    });
}

class LiveSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bm-engine-live-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        writeFile(m_folder + "/paperback.exe", "MZ");
        m_desk.texts = {{"Text2", "DD.MM.YYYY"},
                        {"Text4", "/books/news.pkg"},
                        {"Text6", m_folder + "/paperback.exe"}};
        m_desk.folder = "/books/";
        m_desk.name = "news.pkg";
        m_transfer.setConnectTimeout(std::chrono::seconds(5));
        m_transfer.setLowSpeedTime(std::chrono::seconds(10));
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The sites outlive the transfer, so its kept-alive connections close
    // first and the sites' workers need not wait them out.
    LoopbackSite m_alpha;
    LoopbackSite m_beta;
    std::string m_folder;
    RecordingDesk m_desk;
    CurlTransfer m_transfer;
    FakeClock m_clock;
    SiteCatalogue m_catalogue;
};

TEST_F(LiveSiteTest, TwoSitesGiveTheBookByteForByte) {
    // Alpha: an absolute, a relative and an upper-case anchor, a missing
    // article, an error page dressed as an article, and a link off the mask.
    serve(m_alpha.http(), "/2001/index.html",
          "<html><head><title>Alpha Daily</title></head><body>\n"
          "<a href=\"" +
              m_alpha.url("/news/2001/03/05/one.html") +
              "\">One</a>\n"
              "<a href=\"../news/2001/03/05/Two.html\">Two</a>\n"
              "<A HREF=\"/news/2001/03/05/gone.html\">Gone</A>\n"
              "<a href='/news/2001/03/05/broken.html'>Broken</a>\n"
              "<a href=\"/about.html\">About</a>\n</body></html>");
    serve(m_alpha.http(), "/news/2001/03/05/one.html",
          articlePage("First story", "Rain &amp; sun"));
    serve(m_alpha.http(), "/news/2001/03/05/Two.html", articlePage("Second story", "Caf\xe9"));
    serve(m_alpha.http(), "/news/2001/03/05/gone.html", articlePage("Not here", "Missing"), 404);
    serve(m_alpha.http(), "/news/2001/03/05/broken.html", articlePage("Oops", "Trace"), 500);
    // Beta moved its front page; its relative link resolves against the new place.
    m_beta.http().Get("/front", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/05/index.html");
    });
    serve(m_beta.http(), "/05/index.html", indexPage("Beta", {"b1.html", "/06/tomorrow.html"}));
    serve(m_beta.http(), "/05/b1.html", articlePage("Beta story", "Line one<br>Line two"));
    m_alpha.start();
    m_beta.start();

    m_catalogue.rows = {
        {"Alpha", m_alpha.url("/YYYY/index.html"), m_alpha.url("/news/YYYY/MM/DD/")},
        {"Beta", m_beta.url("/front"), m_beta.url("/DD/")},
    };
    m_catalogue.queue = {{"Alpha", 0}, {"Beta", 1}};
    m_desk.parseList.entries = m_catalogue.queue;
    FakeBuildPhase builder(m_folder + "/temp.dat");
    NewsCycle cycle(m_desk, m_transfer, m_catalogue, m_clock, builder, m_folder);

    EXPECT_EQ(cycle.start(), CycleResult::Built);

    EXPECT_EQ(builder.bookBytes,
              "---\r\nFirst story\r\nSubject:First story\r\nRain & sun\r\n"
              "---\r\nSecond story\r\nSubject:Second story\r\nCaf\xe9\r\n"
              "---\r\nBeta story\r\nSubject:Beta story\r\nLine one\rLine two\r\n");
    const std::vector<std::string> statuses = m_desk.statuses();
    EXPECT_EQ(
        std::vector<std::string>(statuses.begin(), statuses.end()),
        (std::vector<std::string>{"Parsing HTML document...", "Grabbing body of document...",
                                  "An error occurred: HTTP 404 Not Found (-404)",
                                  "An error occurred: HTTP 500 Internal Server Error (-500)"}));
    EXPECT_FALSE(readFile(m_folder + "/temp.dat"));
    EXPECT_TRUE(m_desk.downloads.empty());
}

}  // namespace
}  // namespace bm::test
