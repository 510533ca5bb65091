// "--discover URL" of the real program against sites on loopback: the
// proposals printed, as text and as JSON, the best added and queued, and
// what it says when nothing is found.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

// Undated feed items are taken whatever the day.
std::string undatedRss() {
    // Two items with no date and relative links. Every test that finds the feed expects exactly
    // these 2 articles.
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>H</title>"
           "<item><title>Harbour reopens</title><link>/s/1.html</link></item>"
           "<item><title>Ferry runs early</title><link>/s/2.html</link></item>"
           "</channel></rss>";
}

// Only "/" and "/news.rss" are served; any other path gets the library's 404. That is the outcome
// expected for robots.txt and rss.xml.
class DiscoverCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Idle connections close after 1 s.
        server.http().set_keep_alive_timeout(1);
        server.http().Get("/", [this](const httplib::Request&, httplib::Response& res) {
            // m_declares is read on each request, not in SetUp, so a test can clear it after the
            // server has started.
            res.set_content(m_declares ? "<html><head><title>Harbour</title><link "
                                         "rel=\"alternate\" type=\"application/rss+xml\" "
                                         "href=\"/news.rss\"></head><body></body></html>"
                                       : "<html><head><title>Harbour</title></head><body><a "
                                         "href=\"/about\">About</a></body></html>",
                            "text/html");
        });
        server.http().Get("/news.rss", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(undatedRss(), "application/rss+xml");
        });
        server.start();
    }

    // EXPECT rather than ASSERT, because the helper returns a value; the run goes back to the
    // caller even if it did not finish.
    ProgramRun discover(const QStringList& more) {
        QStringList arguments{"--discover", QString::fromStdString(server.url("/"))};
        arguments << more;
        const ProgramRun run = runProgram(BM_PROGRAM_PATH, arguments, home.path());
        EXPECT_TRUE(run.finished);
        return run;
    }

    bool m_declares = true;
    LoopbackServer server;
    TempFolder home;
};

TEST_F(DiscoverCommandTest, PrintsTheFeedWithTodaysArticlesAndTitles) {
    const ProgramRun run = discover({});
    EXPECT_EQ(run.status, 0) << run.err;
    // "1." is the number of the best proposal; the article count and the feed address follow on
    // the same line.
    EXPECT_NE(run.out.find("1. RSS feed, 2 articles today: " + server.url("/news.rss")),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("   - Harbour reopens\n   - Ferry runs early\n"), std::string::npos)
        << run.out;
    // Nothing was added without --add.
    EXPECT_FALSE(fileExists(home.file("news.txt")));
}

TEST_F(DiscoverCommandTest, AddAndQueueWriteTheCatalogueAndTheQueue) {
    const ProgramRun run = discover({"--add", "Harbour", "--queue"});
    EXPECT_EQ(run.status, 0) << run.err;
    const ProgramRun listed = runProgram(BM_PROGRAM_PATH, {"--list-sites"}, home.path());
    // Tab-separated: name, index address, an empty third field, then queued.
    EXPECT_EQ(listed.out, "Harbour\t" + server.url("/news.rss") + "\t\tqueued\n");
    EXPECT_NE(readFile(home.file("user.txt")).find("Harbour"), std::string::npos);
    // A second time the name is taken: refused as --add-site refuses it.
    const ProgramRun again = discover({"--add", "Harbour"});
    // Status 2 is the usage error, the same status --add-site gives for a taken name.
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("Harbour is already in use."), std::string::npos) << again.err;
}

TEST_F(DiscoverCommandTest, QueueWithoutAddIsAUsageError) {
    const ProgramRun run = discover({"--queue"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--queue with --discover needs --add NAME."), std::string::npos)
        << run.err;
}

TEST_F(DiscoverCommandTest, JsonGivesTheSameForScripts) {
    const ProgramRun run = discover({"--format", "json"});
    EXPECT_EQ(run.status, 0) << run.err;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    const QJsonObject object = document.object();
    EXPECT_EQ(object["address"].toString().toStdString(), server.url("/"));
    EXPECT_EQ(object["siteName"].toString(), "Harbour");
    EXPECT_TRUE(object["failure"].isNull());
    const QJsonArray proposals = object["proposals"].toArray();
    ASSERT_EQ(proposals.size(), 1);
    const QJsonObject best = proposals[0].toObject();
    EXPECT_EQ(best["kind"].toString(), "rss");
    EXPECT_EQ(best["indexUrl"].toString().toStdString(), server.url("/news.rss"));
    // A feed proposal carries an empty newsMask.
    EXPECT_EQ(best["newsMask"].toString(), "");
    EXPECT_EQ(best["articles"].toInt(), 2);
    EXPECT_EQ(best["titles"].toArray().size(), 2);
    QStringList tried;
    // Each attempt is turned into "address outcome" so it can be compared with one string.
    for (const QJsonValue& attempt : object["tried"].toArray())
        tried << attempt["address"].toString() + " " + attempt["outcome"].toString();
    EXPECT_TRUE(
        tried.contains(QString::fromStdString(server.url("/robots.txt") + " HTTP 404 Not Found")))
        << tried.join('\n').toStdString();
}

TEST_F(DiscoverCommandTest, NothingFoundSaysWhatWasTriedAndWhatToDo) {
    m_declares = false;
    const ProgramRun run = discover({});
    // Nothing goes to stdout; the addresses tried and the --links hint go to stderr.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Nothing a cycle could read was found at " + server.url("/")),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(server.url("/rss.xml") + ": HTTP 404"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(server.url("/robots.txt") + ": HTTP 404"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("brindlemark --links " + server.url("/")), std::string::npos) << run.err;
}

}  // namespace
}  // namespace bm::test
