// One story told by three sites, through the real program: the book holds it
// once, with the other sites named under its headline; the next day the story
// comes back under a new address and is skipped; with SameStory=keep nothing
// is merged. Each run writes an EPUB, so no display is needed.
#include <gtest/gtest.h>

#include <QDate>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>

#include "epub/epub_reading.h"
#include "same_story_texts.h"
#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

// Ends every line with CR LF, the last one included, as each home file below is written.
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string articlePage(const std::string& title, const Paragraphs& paragraphs) {
    std::string page = "<html lang=\"en\"><head><title>" + title +
                       "</title></head><body><nav><a href=\"/\">Home</a></nav><article><h1>" +
                       title + "</h1>";
    for (const std::string& paragraph : paragraphs) page += "<p>" + paragraph + "</p>";
    return page + "</article><footer>Copyright the publisher</footer></body></html>";
}

// The date form in which history.txt is searched and rewritten below.
std::string isoDay(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

const std::string kWireTitle = "Reservoir lowered after crack found in spillway wall";
const std::string kRewriteTitle = "Crack in dam wall: water level to drop for repairs";
const std::string kRegattaTitle = "Sailing club votes to move regatta to the estuary";
const std::string kLibraryTitle = "Library to open on Sunday afternoons";
const std::string kMarketTitle = "Market traders welcome back shoppers";
const std::string kUpdateTitle = "Reservoir level falls as repair work begins";
const std::string kBridgeTitle = "Station footbridge to close for three weeks";

// Three sites on one loopback server: alpha, beta and gamma, each an index
// page of the day's articles under /SITE/YYYY/MM/DD/.
class SameStoryRun : public ::testing::Test {
protected:
    // The handler runs on the server's thread while a test publishes on its own, so both take
    // m_mutex. Any path never published answers 404. writeHome runs here so every test starts from
    // the default settings.
    SameStoryRun() {
        server.http().Get(R"(/(\w+)/(.*))",
                          [this](const httplib::Request& request, httplib::Response& response) {
                              std::lock_guard lock(m_mutex);
                              const auto found = m_pages.find(request.path);
                              if (found == m_pages.end()) {
                                  response.status = 404;
                                  return;
                              }
                              response.set_content(found->second, "text/html; charset=utf-8");
                          });
        server.start();
        writeHome();
    }

    // Today's date in the path fits the YYYY/MM/DD/ mask that writeHome gives each site, so every
    // published article counts as today's.
    std::string dayPath(const std::string& site, const std::string& name) const {
        return "/" + site + "/" +
               QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString() + "/" +
               name;
    }

    // The site's index and articles (name, title, text), replacing what it had.
    void publish(const std::string& site,
                 const std::vector<std::tuple<std::string, std::string, Paragraphs>>& articles) {
        // Only the index is rebuilt; article pages from earlier calls stay in m_pages and can
        // still be fetched.
        std::lock_guard lock(m_mutex);
        std::string index = "<html><head><title>" + site + "</title></head><body><ul>";
        for (const auto& [name, title, text] : articles) {
            m_pages[dayPath(site, name)] = articlePage(title, text);
            index += "<li><a href=\"" + dayPath(site, name) + "\">" + title + "</a></li>";
        }
        m_pages["/" + site + "/index.html"] = index + "</ul></body></html>";
    }

    // Six articles in site order. Alpha's wire, library and market stories are [1] to [3], beta's
    // rewrite and regatta are [4] and [5], and gamma's copy of the wire story, under the same
    // title, is [6]. The first test's expected numbers rest on this order.
    void publishFirstDay() {
        publish("alpha", {{"wire.html", kWireTitle, kWireStory},
                          {"library.html", kLibraryTitle, kLibraryStory},
                          {"market.html", kMarketTitle, kMarketStory}});
        publish("beta", {{"reservoir.html", kRewriteTitle, wireRewrite()},
                         {"regatta.html", kRegattaTitle, kQuotingStory}});
        publish("gamma", {{"water.html", kWireTitle, kWireStory}});
    }

    void writeHome(const std::string& ini = "") {
        // Each site takes three lines in news.txt: its name, its index address and its news mask.
        std::string catalogue;
        for (const std::string site : {"alpha", "beta", "gamma"})
            catalogue += crlf({site, server.url("/" + site + "/index.html"),
                               server.url("/" + site + "/") + "YYYY/MM/DD/"});
        writeFile(home.file("news.txt"), catalogue);
        writeFile(home.file("user.txt"), crlf({"alpha", "beta", "gamma"}));
        // Of these lines, the test relies only on those naming out: the book is written to
        // out/news.epub, where takeChapters reads it.
        writeFile(home.file("options.dat"),
                  crlf({"DD.MM.YYYY", " 1 ", " 1 ", " 1 ", " 0 ", " 0 ", "", out.file("news.epub"),
                        "", out.path() + "/", "news.epub"}));
        // An empty ini leaves the [Harvest] section without keys. KeepMergesNothing calls this
        // again to add SameStory=keep.
        writeFile(home.file("brindlemark.ini"), "[Harvest]\n" + ini);
    }

    ProgramRun runAuto() {
        // Runs the program with /auto in the home folder, printing its out and err text if the
        // status is not 0.
        const ProgramRun run = runProgram(BM_PROGRAM_PATH, {"/auto"}, home.path(), 120'000);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        return run;
    }

    // The book's chapters, in reading order, and then the book removed.
    std::vector<std::string> takeChapters() {
        std::vector<std::string> chapters;
        // Only entries whose names end in c, digits and .xhtml count as chapters; the package's
        // other entries are left out.
        for (const ZipEntry& entry : readZipEntries(out.file("news.epub")))
            if (std::regex_search(entry.name, std::regex(R"(c\d+\.xhtml$)")))
                chapters.push_back(entry.content);
        // Removed so that the next run's checks read that run's book and not this one.
        std::filesystem::remove(out.file("news.epub"));
        return chapters;
    }

    // The history as it would stand had its book been made yesterday.
    void makeHistoryADayOld() {
        const std::string today = isoDay(QDate::currentDate());
        std::string history = readFile(home.file("history.txt"));
        // Replaces each occurrence of today's date with yesterday's, which has the same length.
        // The search resumes at the replaced text, which no longer matches, so the loop ends.
        for (std::size_t at = history.find(today); at != std::string::npos;
             at = history.find(today, at))
            history.replace(at, today.size(), isoDay(QDate::currentDate().addDays(-1)));
        writeFile(home.file("history.txt"), history);
    }

    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    LoopbackServer server;
    TempFolder home;
    TempFolder out;

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
};

std::string allOf(const std::vector<std::string>& chapters) {
    std::string all;
    for (const std::string& chapter : chapters) all += chapter;
    return all;
}

TEST_F(SameStoryRun, TheWireStoryIsInTheBookOnceAndSkippedWhenItComesBackTheNextDay) {
    publishFirstDay();
    const ProgramRun first = runAuto();
    // The rewrite and gamma's copy both point back at [1]. Article [5], which quotes one passage
    // of the wire story, stays an article of its own.
    EXPECT_TRUE(has(first.out, "[4/6] same story as [1]: " + kRewriteTitle)) << first.out;
    EXPECT_TRUE(has(first.out, "[6/6] same story as [1]: " + kWireTitle)) << first.out;
    EXPECT_TRUE(has(first.out, "[5/6] " + kRegattaTitle + "\n")) << first.out;
    // Four of the six are kept, and gamma's only article was merged away, so the book counts two
    // sites.
    EXPECT_TRUE(has(first.out,
                    "Book: 4 articles from 2 sites; 0 images; 0 failed; 2 near-duplicates "
                    "merged; 0 skipped as delivered before; package " +
                        out.file("news.epub")))
        << first.out;
    const std::vector<std::string> chapters = takeChapters();
    const std::string book = allOf(chapters);
    for (const std::string& title : {kWireTitle, kLibraryTitle, kMarketTitle, kRegattaTitle})
        EXPECT_TRUE(has(book, title)) << title;
    // The rewrite's headline and byline must be gone. The merged chapter keeps alpha's text, which
    // the Castellanos quote checked below confirms.
    EXPECT_FALSE(has(book, kRewriteTitle));
    EXPECT_FALSE(has(book, "Tom Hallett"));
    // The line names beta before gamma, each linked to its own article address.
    const std::string also = "<p class=\"also\">Also reported by: <a href=\"" +
                             server.url(dayPath("beta", "reservoir.html")) +
                             "\">beta</a>, <a href=\"" +
                             server.url(dayPath("gamma", "water.html")) + "\">gamma</a></p>";
    int withLine = 0;
    for (const std::string& chapter : chapters) {
        if (!has(chapter, also)) continue;
        ++withLine;
        EXPECT_TRUE(has(chapter, "Maria Castellanos"));
        // The also line must come after the headline.
        EXPECT_LT(chapter.find("</h1>"), chapter.find(also));
    }
    EXPECT_EQ(withLine, 1) << book;
    const std::string history = readFile(home.file("history.txt"));
    // A history entry reads: the date, a blank, the article's address, a blank.
    EXPECT_TRUE(has(history, isoDay(QDate::currentDate()) + " " +
                                 server.url(dayPath("alpha", "wire.html")) + " "))
        << history;

    // Makes the first run look like yesterday's, so today's run has to match the update by its
    // story and not by the day.
    makeHistoryADayOld();
    // The update carries the whole wire story after a new lead, under a new address; beta and
    // gamma now publish empty indexes.
    publish("alpha", {{"wire-update.html", kUpdateTitle, wireUpdate()},
                      {"bridge.html", kBridgeTitle, kBridgeStory}});
    publish("beta", {});
    publish("gamma", {});
    const ProgramRun next = runAuto();
    // The skip line names the first day's address and the date taken from the rewritten history.
    EXPECT_TRUE(has(next.out, "[1/2] skipped as delivered before: " +
                                  server.url(dayPath("alpha", "wire-update.html")) +
                                  " (same story as " + server.url(dayPath("alpha", "wire.html")) +
                                  ", " + isoDay(QDate::currentDate().addDays(-1)) + ")\n"))
        << next.out;
    EXPECT_TRUE(has(next.out, "[2/2] " + kBridgeTitle + "\n")) << next.out;
    EXPECT_TRUE(has(next.out,
                    "Book: 1 articles from 1 sites; 0 images; 0 failed; 1 skipped as delivered "
                    "before; package "))
        << next.out;
    const std::string nextBook = allOf(takeChapters());
    EXPECT_TRUE(has(nextBook, kBridgeTitle));
    EXPECT_FALSE(has(nextBook, kUpdateTitle));
}

TEST_F(SameStoryRun, KeepMergesNothing) {
    // Rewrites the home with SameStory=keep before publishing, so this run starts from that
    // setting.
    writeHome("SameStory=keep\n");
    publishFirstDay();
    const ProgramRun run = runAuto();
    EXPECT_FALSE(has(run.out, "same story as")) << run.out;
    EXPECT_TRUE(has(run.out,
                    "Book: 6 articles from 3 sites; 0 images; 0 failed; 0 skipped as delivered "
                    "before; package "))
        << run.out;
    const std::string book = allOf(takeChapters());
    EXPECT_FALSE(has(book, "Also reported by"));
    // Gamma's article shares the wire title and so is covered by kWireTitle here; the six-article
    // count above is what shows it was kept.
    for (const std::string& title :
         {kWireTitle, kLibraryTitle, kMarketTitle, kRewriteTitle, kRegattaTitle})
        EXPECT_TRUE(has(book, title)) << title;
}

}  // namespace
}  // namespace bm::test
