// A whole cycle with the real transfer against two sites on loopback.
#include "cycle_fixture.h"
#include "net/curl_transfer.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

class LiveSiteTest : public CycleTest {
protected:
    // The sites outlive the transfer, so its kept-alive connections close
    // first and the sites' workers need not wait them out.
    LoopbackServer alpha;
    LoopbackServer beta;
};

TEST_F(LiveSiteTest, TwoSitesGiveTheBookByteForByte) {
    // Alpha: an absolute, a relative and an upper-case anchor, a missing
    // article, an error page dressed as an article, and a link off the mask.
    serve(alpha.http(), "/2001/index.html",
          "<html><head><title>Alpha Daily</title></head><body>\n"
          "<a href=\"" +
              alpha.url("/news/2001/03/05/one.html") +
              "\">One</a>\n"
              "<a href=\"../news/2001/03/05/Two.html\">Two</a>\n"
              "<A HREF=\"/news/2001/03/05/gone.html\">Gone</A>\n"
              "<a href='/news/2001/03/05/broken.html'>Broken</a>\n"
              "<a href=\"/about.html\">About</a>\n</body></html>");
    serve(alpha.http(), "/news/2001/03/05/one.html", articlePage("First story", "Rain &amp; sun"));
    serve(alpha.http(), "/news/2001/03/05/Two.html", articlePage("Second story", "Caf\xe9"));
    serve(alpha.http(), "/news/2001/03/05/gone.html", articlePage("Not here", "Missing"), 404);
    serve(alpha.http(), "/news/2001/03/05/broken.html", articlePage("Oops", "Trace"), 500);
    // Beta moved its front page; its relative link resolves against the new place.
    beta.http().Get("/front", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/05/index.html");
    });
    serve(beta.http(), "/05/index.html", indexPage("Beta", {"b1.html", "/06/tomorrow.html"}));
    serve(beta.http(), "/05/b1.html", articlePage("Beta story", "Line one<br>Line two"));
    alpha.start();
    beta.start();
    catalogue = {
        {"Alpha", alpha.url("/YYYY/index.html"), alpha.url("/news/YYYY/MM/DD/")},
        {"Beta", beta.url("/front"), beta.url("/DD/")},
    };
    queue({0, 1});
    inputs.harvest.connections = 8;

    CurlTransfer live;
    runLive(live);

    EXPECT_EQ(cycle->result(), CycleResult::Built);
    // A page in no declared character set that is not UTF-8 is windows-1252.
    EXPECT_EQ(builder.bookBytes,
              "---\r\nFirst story\r\nSubject:First story\r\nRain & sun\r\n"
              "---\r\nSecond story\r\nSubject:Second story\r\nCaf\xc3\xa9\r\n"
              "---\r\nBeta story\r\nSubject:Beta story\r\nLine one\rLine two\r\n");
    EXPECT_EQ(observer.errors(),
              (Texts{"An error occurred: HTTP 404 Not Found (-404)",
                     "An error occurred: HTTP 500 Internal Server Error (-500)"}));
    EXPECT_FALSE(fileExists(bookPath()));
    EXPECT_TRUE(observer.documents.empty());
}

}  // namespace
}  // namespace bm::test
