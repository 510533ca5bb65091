// The EPUB road's images: fetched beside the articles within the
// Connections limit, each address once, prepared, and put in the book;
// those that cannot be had are left out, their articles and captions kept.
#include "epub/book_gathering.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>

#include "article_building.h"
#include "engine/status_log.h"
#include "epub/epub_builder.h"
#include "epub_reading.h"
#include "sample_pictures.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/fake_transfer.h"
#include "support/recording_observer.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

// The article's page address; it appears in each line logged for a dropped image.
const std::string kPage = "http://news.test/2024/03/05/story.html";
const std::string kImage = "http://news.test/images/picture";
const std::string kCaption = "The quay at dawn.";

// Builds an article with one paragraph and one captioned figure for each address given; repeating
// an address repeats the figure, which the once-only test relies on.
Article storyShowing(const std::vector<std::string>& images) {
    Article article;
    article.headline = "The quay";
    article.blocks.push_back(paragraph("The quay opened at dawn."));
    for (const std::string& image : images)
        article.blocks.push_back(figure(image, "A quay", {textRun(kCaption)}));
    return article;
}

class BookGatheringTest : public ::testing::Test {
protected:
    // Hands the article to the gathering, which starts its image fetches at once (see the waiting
    // counts in ImagesWaitForAFreeConnection), then adds a matching record for the same page and
    // headline.
    void keep(const Article& article) {
        gathering().keep(article, kPage, std::nullopt, settings.enabled);
        BookRecord record{"News", kPage, article.headline, "en", 0, 0};
        job.records.push_back(record);
    }

    epub::BookGathering& gathering() {
        // articleKeeper gives the builder's keeper through its base type; the cast relies on the
        // EPUB builder's keeper being a BookGathering.
        return static_cast<epub::BookGathering&>(*builder.articleKeeper());
    }

    // Fetches, prepares and writes, as the event loop would.
    void build() {
        // Each pass of the wait delivers every pending fetch and runs the next clock task, until
        // the callback has set outcome; a failed build reports the first error the observer saw.
        builder.build(job, observer, [this](BuildOutcome result) { outcome = result; });
        ASSERT_TRUE(waitFor([this] {
            transfer.deliverAll();
            clock.runNext();
            return outcome.has_value();
        }));
        ASSERT_EQ(*outcome, BuildOutcome::Built)
            << (observer.errors().empty() ? "" : observer.errors().front());
    }

    // Prepared images are stored as OEBPS/images/i... entries, so counting those entries counts
    // the images the book holds.
    std::vector<std::string> imageFiles() {
        std::vector<std::string> files;
        for (const ZipEntry& entry : readZipEntries(job.packagePath))
            if (entry.name.starts_with("OEBPS/images/i")) files.push_back(entry.name);
        return files;
    }

    std::string chapter() {
        return entryContent(readZipEntries(job.packagePath), "OEBPS/c0001.xhtml");
    }

    TempFolder folder;
    FakeClock clock;
    FakeTransfer transfer;
    RecordingObserver observer;
    // Shared by article fetches and image fetches; reset(2) allows two at once.
    ConnectionShare connections;
    // Declared after clock and transfer because members are built in declaration order and the
    // builder is given both.
    EpubBuilder builder{clock, transfer};
    // Uses folder, which is declared above it and so is already built.
    BookJob job = [this] {
        BookJob made;
        made.bookSourcePath = folder.file("temp.dat");
        made.packagePath = folder.file("news.epub");
        made.title = "News";
        made.date = {2024, 3, 5};
        return made;
    }();
    std::optional<BuildOutcome> outcome;
    ImageSettings settings;

    // begin must come before any keep, because it gives the gathering its spool folder, the
    // connection share, the settings and the observer.
    void SetUp() override {
        connections.reset(2);
        gathering().begin(folder.path(), connections, settings, observer);
    }
};

// One served image: its body and type, whether it should end up in the book, and the reason
// expected in the log if it is dropped.
struct ServedCase {
    const char* what;
    std::string body;  // served with 200; empty: a 404
    std::string contentType;
    bool kept;
    std::string why;   // in the log line of a dropped image
    int maxBytes = 0;  // 0: the default limit
};

TEST_F(BookGatheringTest, ImageIsKeptOrDroppedWithItsArticleAndCaptionKeptAndTheDropLogged) {
    const std::string jpeg = harbourPicture(800, 500);
    const std::string png = harbourPicture(300, 200, "PNG");
    const std::vector<ServedCase> cases{
        {"JPEG photo", jpeg, "image/jpeg", true, ""},
        {"PNG", png, "image/png", true, ""},
        {"tracker", plainPicture(1, 1, Qt::white, "PNG"), "image/png", false,
         "The image has 1x1 pixels: a tracker or a spacer"},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() - 2), "image/jpeg", false,
         "The file stops before its end"},
        {"PNG without IEND", png.substr(0, png.size() - 12), "image/png", false,
         "The file stops before its end"},
        {"404", "", "", false, "HTTP 404 Not Found"},
        {"text served as an image", "<html><body>Sorry</body></html>", "image/jpeg", false,
         "Text was served instead of an image"},
        {"over the byte limit", jpeg, "image/jpeg", false,
         "The file has " + std::to_string(jpeg.size()) + " bytes, more than 1000", 1000},
    };
    // The rows share one fixture, so the default limit is remembered here and put back for every
    // row that sets maxBytes to 0.
    const int defaultMaxBytes = settings.maxBytes;
    for (const ServedCase& served : cases) {
        SCOPED_TRACE(served.what);
        // Everything the last pass left behind is cleared, the last book is deleted, and the
        // gathering is begun again with this row's limit, so each row starts from a state like
        // SetUp's.
        outcome.reset();
        job.records.clear();
        transfer.requests.clear();
        observer.droppedImages.clear();
        std::remove(job.packagePath.c_str());
        settings.maxBytes = served.maxBytes > 0 ? served.maxBytes : defaultMaxBytes;
        connections.reset(2);
        gathering().begin(folder.path(), connections, settings, observer);
        if (served.body.empty())
            transfer.fail(kImage, 404, "HTTP 404 Not Found");
        else
            transfer.page(kImage, served.body, served.contentType);
        keep(storyShowing({kImage}));
        build();
        // Whether or not the image is kept, the article's text and the caption stay in the
        // chapter; only the img element depends on it.
        EXPECT_EQ(imageFiles().size(), served.kept ? 1u : 0u);
        EXPECT_EQ(gathering().images(), served.kept ? 1 : 0);
        EXPECT_NE(chapter().find(kCaption), std::string::npos);
        EXPECT_NE(chapter().find("The quay opened at dawn."), std::string::npos);
        EXPECT_EQ(chapter().find("<img") != std::string::npos, served.kept);
        // Each drop is logged as "image dropped: <image> of <page>: <reason>".
        std::vector<std::string> logged;
        for (const DroppedImage& dropped : observer.droppedImages)
            logged.push_back(StatusLog::imageDropLine(dropped));
        EXPECT_EQ(logged, served.kept
                              ? std::vector<std::string>{}
                              : std::vector<std::string>{"image dropped: " + kImage + " of " +
                                                         kPage + ": " + served.why});
    }
}

// Two articles hold three figures with one address between them; the image is fetched once, stored
// once, and the second chapter refers to that same file.
TEST_F(BookGatheringTest, ImageOfTwoArticlesIsFetchedAndStoredOnce) {
    transfer.page(kImage, harbourPicture(400, 300), "image/jpeg");
    keep(storyShowing({kImage}));
    keep(storyShowing({kImage, kImage}));
    build();
    EXPECT_EQ(std::count(transfer.fetched.begin(), transfer.fetched.end(), kImage), 1);
    EXPECT_EQ(imageFiles().size(), 1u);
    const std::string second = entryContent(readZipEntries(job.packagePath), "OEBPS/c0002.xhtml");
    // substr(6) drops "OEBPS/", so the search looks for the path as the chapter refers to it,
    // relative to OEBPS.
    EXPECT_NE(second.find(imageFiles().front().substr(6)), std::string::npos);
}

TEST_F(BookGatheringTest, FetchAsksForNoMoreThanTheByteLimit) {
    const std::string picture = harbourPicture(400, 300);
    // With a picture of N bytes the limit is N-1, so the one request must carry N-1 as its maximum
    // body size.
    settings.maxBytes = static_cast<int>(picture.size()) - 1;
    connections.reset(2);
    gathering().begin(folder.path(), connections, settings, observer);
    transfer.page(kImage, picture, "image/jpeg");
    keep(storyShowing({kImage}));
    build();
    ASSERT_EQ(transfer.requests.size(), 1u);
    EXPECT_EQ(transfer.requests.front().maxBodyBytes, settings.maxBytes);
    EXPECT_EQ(imageFiles().size(), 0u);  // the fake sends it whole: the preparer refuses it
}

// There are five images and two connections, and one connection is taken as if an article were
// being fetched. Only one image fetch can start at first; giving the connection back lets a second
// one start. The fetches never exceed two at a time, and they run in book order.
TEST_F(BookGatheringTest, ImagesWaitForAFreeConnection) {
    std::vector<std::string> images;
    for (int i = 0; i < 5; ++i) {
        images.push_back(kImage + std::to_string(i));
        transfer.page(images.back(), harbourPicture(200, 150), "image/jpeg");
    }
    connections.take();  // an article's fetch under way
    keep(storyShowing(images));
    EXPECT_EQ(transfer.waiting(), 1u);
    connections.give();
    EXPECT_EQ(transfer.waiting(), 2u);
    build();
    EXPECT_LE(transfer.mostAtOnce, 2u);
    EXPECT_EQ(imageFiles().size(), 5u);
    EXPECT_EQ(transfer.fetched, images);  // in book order
}

// With images off, begin is called again so the gathering sees enabled false; nothing is fetched,
// but the caption is still written.
TEST_F(BookGatheringTest, NoImageIsFetchedWhenImagesAreOff) {
    settings.enabled = false;
    connections.reset(2);
    gathering().begin(folder.path(), connections, settings, observer);
    keep(storyShowing({kImage}));
    build();
    EXPECT_TRUE(transfer.fetched.empty());
    EXPECT_NE(chapter().find(kCaption), std::string::npos);
}

// A stalled fetch stays open until stop, which cancels it and removes its spooled file; the folder
// ends up empty because this test writes no book source.
TEST_F(BookGatheringTest, StopEndsTheFetchesAndTheSpooledFilesGo) {
    transfer.stall(kImage);
    keep(storyShowing({kImage}));
    EXPECT_EQ(transfer.waiting(), 1u);
    gathering().stop();
    EXPECT_EQ(transfer.cancelled, std::vector<std::string>{kImage});
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bm::test
