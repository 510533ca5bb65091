// Unattended cycles of the real program against sites that misbehave on
// purpose, with the time limits lowered in brindlemark.ini. Each fault gives
// one error report naming its cause, the cycle goes on, and the good
// articles make the book, in order.
#include <gtest/gtest.h>
#include <zip.h>

#include <QCoreApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "support/hostile_server.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

using Lines = std::vector<std::string>;

// Only a guard against a cycle that never ends: a cycle here takes seconds,
// and some 40 s on a machine whose cores are shared many times over.
constexpr int kRunLimitMs = 120'000;

// Inside a network namespace that has only loopback (unshare -n), no name
// lookup can leave the machine: only there is an unknown host tried.
bool offline() {
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net"))
        if (entry.path().filename() != "lo") return false;
    return true;
}

std::string article(const std::string& title) {
    return "<html><head><title>" + title + "</title></head><body><!-- TextStart -->The " + title +
           " story.<!-- TextEnd --></body></html>";
}

std::string crlf(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The text of every entry of the zip file whose name ends in suffix.
std::string zipText(const std::string& path, const std::string& suffix) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return {};
    std::string text;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name.ends_with(suffix)) continue;
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        std::string content(stat.size, '\0');
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        text += content;
    }
    zip_close(archive);
    return text;
}

struct Site {
    std::string name;
    std::string index;
};

// A data folder whose queue holds sites, with the book written as EPUB.
void writeDataFolder(const TempFolder& home, const std::vector<Site>& sites,
                     const std::string& harvestSection) {
    Lines catalogue;
    Lines queue;
    for (const Site& site : sites) {
        catalogue.insert(catalogue.end(), {site.name, site.index, ""});
        queue.push_back(site.name);
    }
    writeFile(home.file("news.txt"), crlf(catalogue));
    writeFile(home.file("user.txt"), crlf(queue));
    writeFile(home.file("options.dat"),
              crlf({"Hostile DD.MM.YYYY", " 1 ", " 1 ", " 1 ", " 0 ", " 0 ", "",
                    home.file("book.epub"), "", home.path() + "/", "book.epub"}));
    writeFile(home.file("brindlemark.ini"), "[Harvest]\n" + harvestSection);
}

// What follows "An error occurred: " on each line of the log.
Lines errorReports(const std::string& out) {
    Lines reports;
    for (std::size_t at = 0; (at = out.find("An error occurred: ", at)) != std::string::npos;) {
        const std::size_t end = out.find('\n', at);
        reports.push_back(out.substr(at + 19, end - at - 19));
        at = end;
    }
    return reports;
}

TEST(HostileCycle, EveryFaultIsReportedOnceAndTheGoodArticlesMakeTheBook) {
    HostileServer server;
    TempFolder home;
    server.setPage("one", article("First"));
    server.setPage("two", article("Second"));
    server.setPage("three", article("Third"));
    struct Fault {
        std::string address;
        std::string report;  // how its error report begins
    };
    std::vector<Fault> faults = {
        {server.url("/reset"), "The connection broke while the page was arriving"},
        {server.url("/stall"), "The server stopped sending"},
        {server.url("/endless"), "Maximum file size exceeded: the document is larger than 64 MiB."},
        {server.url("/bomb"), "Maximum file size exceeded: the document is larger than 64 MiB."},
        {server.url("/loop"), "Too many redirects"},
        {server.url("/to-file"), "Redirect to a scheme that is not allowed"},
        {server.url("/to-gopher"), "Redirect to a scheme that is not allowed"},
        {server.url("/bad-status"), "Malformed status line in the server's answer"},
        {server.url("/huge-header"), "Header too large"},
        {server.url("/short"),
         "The server closed the connection before the whole page had arrived"},
        {server.url("/binary"), "The page gives neither a title nor any text"},
        {HostileServer::refusedUrl() + "refused.html", "The server could not be reached"},
        {server.tlsToPlainUrl("/good/one"), "The secure (TLS) connection could not be made"},
    };
    if (offline())
        faults.push_back(
            {"http://news.invalid/story.html", "The server's name could not be found"});

    std::string index = "<html><head><title>Hostile Times</title></head><body>";
    const auto link = [&](const std::string& address) {
        index += "<a href=\"" + address + "\">x</a>\n";
    };
    link(server.url("/good/one"));
    for (std::size_t i = 0; i < faults.size(); ++i) {
        link(faults[i].address);
        if (i == faults.size() / 2) link(server.url("/good/two"));
    }
    link(server.url("/good/three"));
    server.setPage("index", index + "</body></html>");

    writeDataFolder(home, {{"Hostile", server.url("/good/index")}},
                    "StallSeconds=2\nConnections=4\n");

    const ProgramRun run = runProgram(BM_PROGRAM_PATH, {"/auto"}, home.path(), kRunLimitMs);
    ASSERT_TRUE(run.finished) << "the cycle did not end within its limits";
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 0) << out << run.err;

    const Lines reports = errorReports(out);
    ASSERT_EQ(reports.size(), faults.size()) << out;
    for (std::size_t i = 0; i < faults.size(); ++i)
        EXPECT_EQ(reports[i].rfind(faults[i].report, 0), 0u)
            << faults[i].address << " gave: " << reports[i];
    EXPECT_EQ(server.timesRequested("/to-file"), 1);

    const std::string chapters = zipText(home.file("book.epub"), ".xhtml");
    const auto first = chapters.find("The First story.");
    const auto second = chapters.find("The Second story.");
    const auto third = chapters.find("The Third story.");
    ASSERT_NE(first, std::string::npos) << chapters.substr(0, 2000);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_FALSE(std::filesystem::exists(home.file("temp.dat")));
}

// A server that drips (a byte every 250 ms) never passes the stall limit;
// the fetch time ends it, and the cycle goes on to the other site's book.
TEST(HostileCycle, FetchesPastTheirTimeFailAndTheOtherSiteMakesTheBook) {
    HostileServer server;
    TempFolder home;
    server.setPage("one", article("First"));
    server.setPage("steady", "<html><head><title>Steady News</title></head><body><a href=\"" +
                                 server.url("/good/one") + "\">x</a>\n<a href=\"" +
                                 server.url("/drip/story") + "\">x</a></body></html>");
    writeDataFolder(
        home, {{"Dripping", server.url("/drip/index")}, {"Steady", server.url("/good/steady")}},
        "FetchSeconds=2\n");

    const ProgramRun run = runProgram(BM_PROGRAM_PATH, {"/auto"}, home.path(), kRunLimitMs);
    ASSERT_TRUE(run.finished) << "the cycle did not end within its limits";
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Lines reports = errorReports(run.out);
    ASSERT_EQ(reports.size(), 2u) << run.out;
    for (const std::string& report : reports)
        EXPECT_EQ(report.rfind("The page took longer than 2 s to arrive", 0), 0u) << report;
    EXPECT_EQ(server.timesRequested("/drip/index"), 1);
    EXPECT_EQ(server.timesRequested("/drip/story"), 1);

    const std::string chapters = zipText(home.file("book.epub"), ".xhtml");
    EXPECT_NE(chapters.find("The First story."), std::string::npos) << chapters.substr(0, 2000);
    EXPECT_FALSE(std::filesystem::exists(home.file("temp.dat")));
}

// Sitemaps that would make the reader expand, fetch or hold without bound:
// each is one error report within the limits, as an index of its own and as
// one of a sitemap index's sitemaps, and the good sitemap's story makes the
// book.
TEST(HostileCycle, HostileSitemapsAreRefusedWithinTheLimits) {
    HostileServer server;
    TempFolder home;
    server.setPage("one", article("First"));
    server.setPage("news",
                   "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url><loc>" +
                       server.url("/good/one") + "</loc></url></urlset>");
    const Lines children = {"/sitemap-laughs", "/sitemap-entity", "/sitemap-huge",
                            "/sitemap-bomb.xml.gz", "/good/news"};
    std::string index = "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
    for (const std::string& child : children)
        index += "<sitemap><loc>" + server.url(child) + "</loc></sitemap>";
    server.setPage("sitemaps", index + "</sitemapindex>");
    writeDataFolder(
        home,
        {{"Bomb", server.url("/sitemap-bomb.xml.gz")}, {"Sitemaps", server.url("/good/sitemaps")}},
        "");

    const ProgramRun run = runProgram(BM_PROGRAM_PATH, {"/auto"}, home.path(), kRunLimitMs);
    ASSERT_TRUE(run.finished) << "the cycle did not end within its limits";
    EXPECT_EQ(run.status, 0) << run.out << run.err;

    const std::string unpacked =
        "Maximum file size exceeded: the gzipped document is larger than 64 MiB unpacked.";
    const Lines expected = {unpacked, "The sitemap declares an entity (\"lol0\")",
                            "The sitemap declares an entity (\"secret\")",
                            "Maximum file size exceeded: the document is larger than 64 MiB.",
                            unpacked};
    const Lines reports = errorReports(run.out);
    ASSERT_EQ(reports.size(), expected.size()) << run.out;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(reports[i].rfind(expected[i], 0), 0u) << reports[i];
    for (const std::string& child : children)
        EXPECT_EQ(server.timesRequested(child), child == "/sitemap-bomb.xml.gz" ? 2 : 1) << child;

    const std::string chapters = zipText(home.file("book.epub"), ".xhtml");
    EXPECT_NE(chapters.find("The First story."), std::string::npos) << chapters.substr(0, 2000);
}

}  // namespace
}  // namespace bm::test

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
