// A whole cycle on the EPUB road, with the real transfer against sites on
// loopback: what the reader finds in the book about what went missing.
#include <cstdlib>

#include "cycle_fixture.h"
#include "engine/status_log.h"
#include "epub/epub_builder.h"
#include "epub_reading.h"
#include "net/curl_transfer.h"
#include "sample_pictures.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

class EpubCycleTest : public CycleTest {
protected:
    EpubCycleTest() {
        // Loopback fetches must not go to a proxy the environment names.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        inputs.options.outputFile = folder.file("news.epub");
        inputs.options.outputName = "news.epub";
        inputs.options.paperbackPath.clear();
    }

    // The cycle ends before the road and the transfer it uses.
    ~EpubCycleTest() override { cycle.reset(); }

    // The page the spine ends with, as its elements.
    std::vector<XmlElement> lastPage() {
        const auto entries = readZipEntries(folder.file("news.epub"));
        const auto opf = readXmlElements(entryContent(entries, "OEBPS/content.opf"));
        const auto spine = elementsNamed(opf, "itemref");
        if (spine.empty()) return {};
        const std::string last = spine.back().attributes.at("idref");
        for (const XmlElement& item : elementsNamed(opf, "item"))
            if (item.attributes.at("id") == last)
                return readXmlElements(
                    entryContent(entries, "OEBPS/" + item.attributes.at("href")));
        return {};
    }

    // The sites outlive the transfer, so its kept-alive connections close first.
    LoopbackServer alpha;
    LoopbackServer beta;
    CurlTransfer live;
    EpubBuilder epub{clock, live};
};

TEST_F(EpubCycleTest, SiteWhoseIndexFailedAndImageThatFailedAreNamedWithTheirReasons) {
    // Alpha's front page is gone; Beta's story shows an image that is gone too.
    serve(alpha.http(), "/2001/index.html", "<html><body>Gone</body></html>", 404);
    serve(beta.http(), "/05/index.html", indexPage("Beta", {"b1.html"}));
    serve(beta.http(), "/05/b1.html",
          "<html><head><title>Beta story</title>"
          "<meta property=\"og:image\" content=\"/img/quay.jpg\"></head><body>\n<article>"
          "<h1>The quay reopens</h1><p>The harbour quay reopened on Monday after three weeks "
          "of repairs to its stone wall.</p><p>Boats were back at their moorings by noon and "
          "the fish market opened an hour early.</p></article>\n</body></html>");
    serve(beta.http(), "/img/quay.jpg", "Not Found", 404, "text/plain");
    alpha.start();
    beta.start();
    catalogue = {
        {"Alpha", alpha.url("/YYYY/index.html"), alpha.url("/news/YYYY/MM/DD/")},
        {"Beta", beta.url("/05/index.html"), beta.url("/DD/")},
    };
    queue({0, 1});

    runLive(live, &epub);

    ASSERT_EQ(cycle->result(), CycleResult::Built) << testing::PrintToString(observer.errors());
    const auto page = lastPage();
    EXPECT_EQ(textsOf(page, "h1"), Texts{"Not in this book"});
    EXPECT_EQ(textsOf(page, "h2"), Texts{"Sites"});
    EXPECT_EQ(textsOf(page, "dt"), Texts{"Alpha"});
    EXPECT_EQ(textsOf(page, "dd"), (Texts{"HTTP 404 Not Found", alpha.url("/2001/index.html")}));
    Texts dropped;
    for (const DroppedImage& image : observer.droppedImages)
        dropped.push_back(StatusLog::imageDropLine(image));
    EXPECT_EQ(dropped, Texts{"image dropped: " + beta.url("/img/quay.jpg") + " of " +
                             beta.url("/05/b1.html") + ": HTTP 404 Not Found"});
}

TEST_F(EpubCycleTest, ArticleIsReadAgainstItsAddressAfterRedirects) {
    // The story moved into another folder; its picture and link are written
    // relative to where it is now. The old folder has neither.
    serve(alpha.http(), "/05/index.html", indexPage("Alpha", {"moved.html"}));
    alpha.http().Get("/05/moved.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/archive/2001/story.html");
    });
    serve(alpha.http(), "/archive/2001/story.html",
          "<html><head><title>Alpha story</title></head><body>\n<article>"
          "<h1>The quay reopens</h1><p>The harbour quay reopened on Monday after three weeks "
          "of repairs, <a href=\"works.html\">the works</a> being done.</p>"
          "<figure><img src=\"pictures/quay.jpg\"><figcaption>The quay</figcaption></figure>"
          "<p>Boats were back at their moorings by noon and the fish market opened an hour "
          "early.</p></article>\n</body></html>");
    serve(alpha.http(), "/archive/2001/pictures/quay.jpg", harbourPicture(320, 200), 200,
          "image/jpeg");
    alpha.start();
    catalogue = {{"Alpha", alpha.url("/05/index.html"), alpha.url("/05/")}};
    queue({0});

    runLive(live, &epub);

    ASSERT_EQ(cycle->result(), CycleResult::Built) << testing::PrintToString(observer.errors());
    EXPECT_TRUE(observer.droppedImages.empty());
    const auto entries = readZipEntries(folder.file("news.epub"));
    std::vector<XmlElement> chapter;
    for (const ZipEntry& entry : entries)
        if (entry.content.find("The quay reopens</h1>") != std::string::npos)
            chapter = readXmlElements(entry.content);
    ASSERT_FALSE(chapter.empty());
    Texts links;
    for (const XmlElement& link : elementsNamed(chapter, "a"))
        if (link.text == "the works") links.push_back(link.attributes.at("href"));
    EXPECT_EQ(links, Texts{alpha.url("/archive/2001/works.html")});
    const auto images = elementsNamed(chapter, "img");
    ASSERT_EQ(images.size(), 1u);
    const std::string file = "OEBPS/" + images[0].attributes.at("src");
    EXPECT_TRUE(entryContent(entries, file).starts_with("\xff\xd8")) << file;
}

}  // namespace
}  // namespace bm::test
