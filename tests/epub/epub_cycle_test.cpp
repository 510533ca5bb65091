// A whole cycle on the EPUB road, with the real transfer against sites on
// loopback: what the reader finds in the book about what went missing.
#include <cstdlib>
#include <mutex>
#include <optional>

#include "cycle_fixture.h"
#include "engine/status_log.h"
#include "epub/epub_builder.h"
#include "epub_reading.h"
#include "net/curl_transfer.h"
#include "sample_pictures.h"
#include "support/distinct_prose.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

// Builds on CycleTest's folder, inputs, catalogue, observer and cycle, and sends the cycle's
// output to news.epub so that lastPage can open it.
class EpubCycleTest : public CycleTest {
protected:
    // Runs before any fetch: curl reads these variables, and a named proxy would take requests
    // meant for the loopback sites.
    EpubCycleTest() {
        // Loopback fetches must not go to a proxy the environment names.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        // The output file and name both point at news.epub in the fixture's folder.
        inputs.options.outputFile = folder.file("news.epub");
        inputs.options.outputName = "news.epub";
        inputs.options.paperbackPath.clear();
    }

    // The cycle ends before the road and the transfer it uses.
    ~EpubCycleTest() override { cycle.reset(); }

    // The page the spine ends with, as its elements.
    std::vector<XmlElement> lastPage() {
        // Reads back the written book, takes the idref of the last spine itemref and opens the
        // manifest item with that id. It returns an empty list when the spine is empty or no item
        // matches.
        const auto entries = readZipEntries(folder.file("news.epub"));
        const auto opf = readXmlElements(entryContent(entries, "OEBPS/content.opf"));
        const auto spine = elementsNamed(opf, "itemref");
        // A book without a spine gives an empty page, so the checks on it fail instead of throwing
        // on back().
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
    // Members are built in declaration order, so live exists before epub takes it. They are
    // destroyed in reverse, so epub goes first and the servers go last.
    EpubBuilder epub{clock, live};
};

// Two kinds of loss that take different roads: a site whose index fails is listed on the book's
// last page, while an image that fails only reaches the observer as a dropped image with its
// reason.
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
    // The image answers 404 as plain text, so its bytes can never be taken for a picture.
    serve(beta.http(), "/img/quay.jpg", "Not Found", 404, "text/plain");
    alpha.start();
    beta.start();
    // Each entry gives a name, an index address and a second address. Alpha's YYYY is filled in
    // from the fixture's clock, which gives the path served with 404 above.
    catalogue = {
        {"Alpha", alpha.url("/YYYY/index.html"), alpha.url("/news/YYYY/MM/DD/")},
        {"Beta", beta.url("/05/index.html"), beta.url("/DD/")},
    };
    // Queues both catalogue entries by their positions.
    queue({0, 1});

    runLive(live, &epub);

    // On failure, the observer's errors are printed so the cause is visible.
    ASSERT_EQ(cycle->result(), CycleResult::Built) << testing::PrintToString(observer.errors());
    const auto page = lastPage();
    EXPECT_EQ(textsOf(page, "h1"), Texts{"Not in this book"});
    EXPECT_EQ(textsOf(page, "h2"), Texts{"Sites"});
    EXPECT_EQ(textsOf(page, "dt"), Texts{"Alpha"});
    // The site's dd entries hold the reason first, then the address that failed.
    EXPECT_EQ(textsOf(page, "dd"), (Texts{"HTTP 404 Not Found", alpha.url("/2001/index.html")}));
    Texts dropped;
    for (const DroppedImage& image : observer.droppedImages)
        dropped.push_back(StatusLog::imageDropLine(image));
    EXPECT_EQ(dropped, Texts{"image dropped: " + beta.url("/img/quay.jpg") + " of " +
                             beta.url("/05/b1.html") + ": HTTP 404 Not Found"});
}

// The old folder serves neither the picture nor works.html, so resolving them against
// /05/moved.html would lose the picture. Only the address reached after the redirect makes the
// expected link and image.
TEST_F(EpubCycleTest, ArticleIsReadAgainstItsAddressAfterRedirects) {
    // The story moved into another folder; its picture and link are written
    // relative to where it is now. The old folder has neither.
    serve(alpha.http(), "/05/index.html", indexPage("Alpha", {"moved.html"}));
    alpha.http().Get("/05/moved.html", [](const httplib::Request&, httplib::Response& res) {
        // httplib answers with a redirect status and a Location header, which curl must follow to
        // reach the story.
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
    // The chapter's file name is not known here, so it is found by its heading text; if several
    // entries matched, the last would win.
    for (const ZipEntry& entry : entries)
        if (entry.content.find("The quay reopens</h1>") != std::string::npos)
            chapter = readXmlElements(entry.content);
    ASSERT_FALSE(chapter.empty());
    Texts links;
    for (const XmlElement& link : elementsNamed(chapter, "a"))
        if (link.text == "the works") links.push_back(link.attributes.at("href"));
    // The relative link is written into the book as an absolute address under the story's final
    // folder.
    EXPECT_EQ(links, Texts{alpha.url("/archive/2001/works.html")});
    const auto images = elementsNamed(chapter, "img");
    ASSERT_EQ(images.size(), 1u);
    const std::string file = "OEBPS/" + images[0].attributes.at("src");
    // The picture was fetched and stored: the file its img points at begins with the expected
    // leading bytes. The file name is printed if it does not.
    EXPECT_TRUE(entryContent(entries, file).starts_with("\xff\xd8")) << file;
}

// An article page of its own prose, showing a picture of its own.
std::string pictureStory(const std::string& title, int number) {
    // The number picks both the prose and the image path /img/<number>.jpg. The path is absolute,
    // so it resolves against the site's root whatever the page's folder. The second prose block
    // uses number + 50 so the two blocks differ.
    return "<html><head><title>" + title + "</title></head><body><article><h1>" + title + "</h1>" +
           distinctProse(number, 120) + "<figure><img src=\"/img/" + std::to_string(number) +
           ".jpg\"><figcaption>A picture</figcaption></figure>" + distinctProse(number + 50, 80) +
           "</article></body></html>";
}

// One row of the table. name becomes the test's name suffix, enabled is the global switch, and
// alpha and beta are the sites' own settings, where nullopt means the site says nothing.
struct ImagesCase {
    const char* name;
    bool enabled;  // [Images] Enabled
    std::optional<bool> alpha;
    std::optional<bool> beta;
};

// Combines the cycle fixture with gtest's parameter access, so each row runs against fresh
// servers.
class SiteImagesTable : public EpubCycleTest, public ::testing::WithParamInterface<ImagesCase> {};

TEST_P(SiteImagesTable, ASiteSaysWhetherItsImagesAreFetched) {
    const ImagesCase& c = GetParam();
    std::mutex mutex;
    Texts imagesAsked;
    for (LoopbackServer* site : {&alpha, &beta}) {
        // httplib calls the logger after each request, on the server's threads and possibly for
        // both sites at once, so the list is guarded by the mutex. Only image paths are recorded.
        site->http().set_logger([&](const httplib::Request& request, const httplib::Response&) {
            const std::lock_guard lock(mutex);
            if (request.path.starts_with("/img/")) imagesAsked.push_back(request.path);
        });
    }
    serve(alpha.http(), "/05/index.html", indexPage("Alpha", {"a1.html"}));
    serve(alpha.http(), "/05/a1.html", pictureStory("Alpha story", 1));
    serve(alpha.http(), "/img/1.jpg", harbourPicture(320, 200), 200, "image/jpeg");
    serve(beta.http(), "/05/index.html", indexPage("Beta", {"b2.html"}));
    serve(beta.http(), "/05/b2.html", pictureStory("Beta story", 2));
    serve(beta.http(), "/img/2.jpg", harbourPicture(300, 200), 200, "image/jpeg");
    alpha.start();
    beta.start();
    catalogue = {{"Alpha", alpha.url("/05/index.html"), alpha.url("/05/")},
                 {"Beta", beta.url("/05/index.html"), beta.url("/05/")}};
    queue({0, 1});
    // Both rows end in the same result: in the first, images are on globally, Alpha turns them off
    // and Beta inherits on; in the second, they are off globally, Alpha inherits off and Beta
    // turns them on.
    inputs.images.enabled = c.enabled;
    inputs.sections[0].settings.images = c.alpha;
    inputs.sections[1].settings.images = c.beta;

    runLive(live, &epub);

    ASSERT_EQ(cycle->result(), CycleResult::Built) << testing::PrintToString(observer.errors());
    // Alpha's picture is never asked for; Beta's is in the book.
    EXPECT_EQ(imagesAsked, Texts{"/img/2.jpg"});
    ASSERT_TRUE(observer.summary);
    EXPECT_EQ(observer.summary->images, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Images, SiteImagesTable,
    ::testing::Values(ImagesCase{"SiteTurnsThemOff", true, false, std::nullopt},
                      ImagesCase{"SiteTurnsThemOn", false, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EpubCycleTest, WhatTheSitesSettingsLeftOutIsNotAmongTheOmissions) {
    // Alpha's feed: a sport item (excluded), a story that is gone, a story,
    // and one past MaxArticles=2. Beta's index links a story and a weather
    // page its Exclude leaves out once the page tells its title.
    const auto item = [&](int number, const std::string& title) {
        return "<item><title>" + title + "</title><link>" +
               alpha.url("/a/" + std::to_string(number) + ".html") + "</link></item>";
    };
    serve(alpha.http(), "/feed.xml",
          "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Alpha</title>" +
              item(1, "Sport: the cup") + item(2, "Gone story") + item(3, "Harbour story") +
              item(4, "Late story") + "</channel></rss>",
          200, "application/rss+xml");
    // Only /a/2 and /a/3 are served. /a/1 is dropped by its title in the feed and /a/4 falls past
    // MaxArticles = 2, so neither is fetched. Alpha therefore gives two numbered outcomes and Beta
    // gives two, which makes the count of 4 in the lines below.
    serve(alpha.http(), "/a/2.html", "Not Found", 404, "text/plain");
    serve(alpha.http(), "/a/3.html", pictureStory("Harbour story", 3));
    serve(beta.http(), "/05/index.html", indexPage("Beta", {"b5.html", "b6.html"}));
    serve(beta.http(), "/05/b5.html", pictureStory("Quay story", 5));
    // The index gives no titles, so this page is fetched and dropped only once its title is read.
    // It appears among the outcomes but not on the book's last page.
    serve(beta.http(), "/05/b6.html", pictureStory("Weather: storm ahead", 6));
    alpha.start();
    beta.start();
    catalogue = {{"Alpha", alpha.url("/feed.xml"), alpha.url("/a/")},
                 {"Beta", beta.url("/05/index.html"), beta.url("/05/")}};
    queue({0, 1});
    // With images off, the pictures the stories show are never fetched, and none are served.
    inputs.images.enabled = false;
    inputs.sections[0].settings.maxArticles = 2;
    inputs.sections[0].settings.exclude = "sport";
    inputs.sections[1].settings.exclude = "weather";

    runLive(live, &epub);

    ASSERT_EQ(cycle->result(), CycleResult::Built) << testing::PrintToString(observer.errors());
    const auto page = lastPage();
    EXPECT_EQ(textsOf(page, "h1"), Texts{"Not in this book"});
    EXPECT_EQ(textsOf(page, "h2"), Texts{"Articles"});
    // Articles are listed by address in dt, with the reason in dd. Filtered and over-limit items
    // are absent.
    EXPECT_EQ(textsOf(page, "dt"), Texts{alpha.url("/a/2.html")});
    EXPECT_EQ(textsOf(page, "dd"), Texts{"HTTP 404 Not Found"});
    Texts lines;
    for (const ArticleOutcome& outcome : observer.outcomes)
        lines.push_back(StatusLog::articleLine(outcome));
    EXPECT_EQ(lines, (Texts{"[1/4] failed: " + alpha.url("/a/2.html") + ": HTTP 404 Not Found",
                            "[2/4] Harbour story", "[3/4] Quay story",
                            "[4/4] left out by the site's filters: Weather: storm ahead"}));
    ASSERT_TRUE(observer.summary);
    // Two articles reach the book, Harbour story and Quay story. The weather page counts as
    // neither an article nor a failure.
    EXPECT_EQ(observer.summary->articles, 2);
    EXPECT_EQ(observer.summary->failed, 1);
}

}  // namespace
}  // namespace bm::test
