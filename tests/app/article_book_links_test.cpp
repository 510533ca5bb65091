// "--article URL --epub BOOK" run as a user runs it: the page's images may
// reach only what a redirect of the page's fetch could. Served from an
// address added to the loopback device of a network namespace (see
// tests/net/with_addresses.sh): 203.0.113.5 stands for a public site.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

constexpr const char* kPublicAddress = "203.0.113.5";

// A site with a story that shows a picture, and a picture it counts the
// requests for.
class PictureSite {
public:
    // Serves /story.html, whose img src is whatever showPicture last set, and /pic.jpg, which
    // counts its requests. Idle keep-alive connections close after one second.
    explicit PictureSite(const std::string& address) : m_server(address) {
        m_server.http().set_keep_alive_timeout(1);
        m_server.http().Get("/story.html", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><title>Ferry</title></head><body><article><h1>Ferry</h1><p>The "
                "ferry will run earlier from Monday, the council said, and tickets keep their "
                "price.</p><figure><img src=\"" +
                    m_picture +
                    "\"><figcaption>The ferry</figcaption></figure></article>"
                    "</body></html>",
                "text/html");
        });
        m_server.http().Get("/pic.jpg", [this](const httplib::Request&, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads the count, hence the
            // atomic.
            ++m_pictureRequests;
            res.set_content("not a picture", "image/jpeg");
        });
        m_server.start();
    }
    void showPicture(const std::string& picture) { m_picture = picture; }
    std::string url(const std::string& path) const { return m_server.url(path); }
    int pictureRequests() const { return m_pictureRequests; }

private:
    LoopbackServer m_server;
    std::string m_picture;
    std::atomic<int> m_pictureRequests{0};
};

class ArticleBookLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test is skipped rather than failed when the public address is not on a local device.
        if (!isLocalAddress(kPublicAddress))
            GTEST_SKIP() << "needs " << kPublicAddress
                         << " on a loopback device: run as root through "
                            "tests/net/with_addresses.sh (CTest does)";
    }

    // Runs the program in the temporary folder, where it writes one.epub. Callers check its status
    // and output.
    ProgramRun writeBook(const std::string& story) {
        const ProgramRun done = runProgram(BM_PROGRAM_PATH,
                                           {"--article", QString::fromStdString(story), "--epub",
                                            QString::fromStdString(folder.file("one.epub"))},
                                           folder.path());
        // A run that never finished fails here, but its outcome is still returned.
        EXPECT_TRUE(done.finished);
        return done;
    }

    TempFolder folder;
    PictureSite loopback{"127.0.0.1"};
};

TEST_F(ArticleBookLinksTest, PublicPagePictureOnLoopbackIsNeverAskedFor) {
    // The page is served from the public-looking address, while its picture points at the loopback
    // server.
    PictureSite site(kPublicAddress);
    site.showPicture(loopback.url("/pic.jpg"));
    const ProgramRun outcome = writeBook(site.url("/story.html"));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(std::filesystem::exists(folder.file("one.epub")));
    // Zero requests shows the picture was never requested, rather than fetched and then discarded.
    EXPECT_EQ(loopback.pictureRequests(), 0);
    // Standard error names the dropped picture and the refusal that caused it.
    EXPECT_NE(outcome.err.find("image dropped: " + loopback.url("/pic.jpg")), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("redirect to a private address refused"), std::string::npos)
        << outcome.err;
}

TEST_F(ArticleBookLinksTest, LoopbackPagePictureOnLoopbackIsFetched) {
    // Page and picture are both on loopback: the picture is fetched exactly once, and nothing is
    // refused.
    loopback.showPicture(loopback.url("/pic.jpg"));
    const ProgramRun outcome = writeBook(loopback.url("/story.html"));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(loopback.pictureRequests(), 1);
    EXPECT_EQ(outcome.err.find("refused"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace bm::test
