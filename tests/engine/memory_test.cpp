// What cycles remember of each other: the articles delivered in built books,
// and what the index pages' servers said; and what each cycle tells of its
// articles and its book.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "cycle_fixture.h"
#include "harvest/page_reading.h"
#include "settings/delivery_history.h"
#include "settings/index_validators.h"

namespace bm::test {
namespace {

// Turns history on for every test unless the test turns it off again; file() names history.txt and
// validators.txt inside the fixture's folder.
class MemoryTest : public CycleTest {
protected:
    MemoryTest() { inputs.harvest.history = true; }
    std::string file(const char* name) const { return folder.file(name); }
};

// First cycle: kA2 has an article but is on no index, so only kA1 and kB1 are delivered and
// history gets each under 2001-03-05. Second cycle: alpha's index adds kA2, the remembered two
// count as skipped, and only kA2 is fetched after the indexes.
TEST_F(MemoryTest, SecondCycleOfADaySkipsWhatTheFirstDelivered) {
    indexes({kA1}, {kB1});
    articles({kA1, kA2, kB1});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(readFile(file("history.txt")),
              "2001-03-05 " + kA1 + "\r\n2001-03-05 " + kB1 + "\r\n");

    indexes({kA1, kA2}, {kB1});
    // Cleared so that the second cycle's fetches are compared on their own.
    transfer.fetched.clear();
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kA2}));
    ASSERT_TRUE(observer.summary);
    EXPECT_EQ(observer.summary->skipped, 2);
    EXPECT_EQ(observer.summary->articles, 1);
}

// Once every article on the indexes is in the history, the second cycle ends NoNews, says so on
// the status line and reports both articles as skipped with no book built.
TEST_F(MemoryTest, OnlyArticlesDeliveredBeforeIsNoNews) {
    indexes({kA1}, {kB1});
    articles({kA1, kB1});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(run(), CycleResult::NoNews);
    EXPECT_EQ(observer.statuses().back(), "No news to report.");
    EXPECT_EQ(observer.summary->skipped, 2);
    EXPECT_FALSE(observer.summary->built);
}

// Neither an unbuilt nor a stopped cycle writes either memory file, so kA1 stays undelivered; the
// third cycle being Built rather than NoNews shows that it was not skipped.
TEST_F(MemoryTest, StoppedOrUnbuiltCyclesDeliverNothing) {
    indexes({kA1}, {});
    articles({kA1});
    builder.outcome = BuildOutcome::Unbuilt;
    EXPECT_EQ(run(), CycleResult::Unbuilt);
    builder.outcome = BuildOutcome::Stopped;
    EXPECT_EQ(run(), CycleResult::Stopped);
    EXPECT_FALSE(fileExists(file("history.txt")));
    EXPECT_FALSE(fileExists(file("validators.txt")));
    builder.outcome = BuildOutcome::Built;
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_TRUE(fileExists(file("history.txt")));
}

// With history off the same article is built on both cycles, and no history file is ever made.
TEST_F(MemoryTest, HistoryOffDeliversAgainAndRemembersNothing) {
    inputs.harvest.history = false;
    indexes({kA1}, {});
    articles({kA1});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_FALSE(fileExists(file("history.txt")));
}

// The entry for kA2 is 4 days old and keeps it out. The one for kA1 is 32 days old, beyond
// HistoryDays 30, so kA1 is fetched and the rewrite drops that line and appends kA1 under today.
TEST_F(MemoryTest, OldDeliveriesAreForgottenAfterHistoryDays) {
    writeFile(file("history.txt"), "2001-02-01 " + kA1 + "\r\n2001-03-01 " + kA2 + "\r\n");
    inputs.harvest.historyDays = 30;  // 5 March: 1 February is 32 days back
    indexes({kA1, kA2}, {});
    articles({kA1, kA2});
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(transfer.fetched.back(), kA1);
    EXPECT_EQ(readFile(file("history.txt")),
              "2001-03-01 " + kA2 + "\r\n2001-03-05 " + kA1 + "\r\n");
}

// An entry HistoryDays days old still keeps its article out; a day older it
// is forgotten, and the article comes again.
TEST_F(MemoryTest, HistoryKeepsAnEntryThroughItsLastDay) {
    // age counts days back from today to the entry's date; skipped says whether that entry still
    // keeps the story out.
    struct Case {
        CivilDate today;
        int historyDays;
        int age;  // days between the entry's book and today
        bool skipped;
    };
    // An age equal to historyDays still skips and one day more builds. 1 March 2024 puts the day
    // before on 29 February, and 1 January 2001 with 365 reaches back across the leap year 2000.
    const std::vector<Case> cases = {
        {{2001, 3, 5}, 30, 0, true},     {{2001, 3, 5}, 30, 29, true},
        {{2001, 3, 5}, 30, 30, true},    {{2001, 3, 5}, 30, 31, false},
        {{2001, 3, 5}, 30, 32, false},   {{2001, 3, 5}, 1, 1, true},
        {{2001, 3, 5}, 1, 2, false},     {{2024, 3, 1}, 1, 1, true},
        {{2024, 3, 1}, 1, 2, false},     {{2001, 1, 1}, 365, 365, true},
        {{2001, 1, 1}, 365, 366, false},
    };
    // Only the second catalogue entry is queued, so each run reads the one index given second to
    // indexes().
    queue({1});
    for (const Case& c : cases) {
        clock.date = c.today;
        inputs.harvest.historyDays = c.historyDays;
        // fillDate puts today's day into the DD of the address, so each case's story has its own
        // address.
        const std::string story = fillDate("http://beta.test:8080/DD/story.html", c.today);
        // The history holds just this one line, dated age days back; writing the file anew for
        // each case keeps earlier cases out.
        const std::string line = isoDate(daysBefore(c.today, c.age)) + " " + story + "\r\n";
        const std::string what = line + " HistoryDays=" + std::to_string(c.historyDays);
        writeFile(file("history.txt"), line);
        indexes({}, {story});
        articles({story});
        transfer.fetched.clear();
        // When the entry is skipped there is nothing to build, so the cycle is NoNews and the
        // story is not the last thing fetched.
        EXPECT_EQ(run(), c.skipped ? CycleResult::NoNews : CycleResult::Built) << what;
        EXPECT_EQ(transfer.fetched.back() == story, !c.skipped) << what;
        // A forgotten entry is no longer written; the new one is.
        if (!c.skipped) {
            EXPECT_EQ(readFile(file("history.txt")), isoDate(c.today) + " " + story + "\r\n")
                << what;
        }
    }
}

TEST_F(MemoryTest, LinesOfTheMemoryFilesThatCannotBeReadAreToldOnceAndKept) {
    writeFile(file("history.txt"), "2001-03-04 " + kA2 + "\r\nsomething else\r\n");
    writeFile(file("validators.txt"), "http://a.test/\t\"1\"\t\r\n" + kAlphaIndex + "\r\n");
    indexes({kA1}, {});
    articles({kA1});
    EXPECT_EQ(run(), CycleResult::Built);
    const std::string history = "history.txt, line 2 cannot be read";
    const std::string validators = "validators.txt, line 2 cannot be read";
    // Counts the statuses, over the whole log so far, that begin with the given text.
    const auto told = [&](const std::string& start) {
        const Texts statuses = observer.statuses();
        return std::count_if(statuses.begin(), statuses.end(),
                             [&](const std::string& status) { return status.starts_with(start); });
    };
    EXPECT_EQ(told(history), 1);
    EXPECT_EQ(told(validators), 1);
    EXPECT_TRUE(observer.errors().empty());
    EXPECT_EQ(readFile(file("history.txt")),
              "2001-03-04 " + kA2 + "\r\nsomething else\r\n2001-03-05 " + kA1 + "\r\n");
    EXPECT_EQ(readFile(file("validators.txt")),
              "http://a.test/\t\"1\"\t\r\n" + kAlphaIndex + "\r\n");
}

// A file of many bad lines, kept as they stood, must not flood every cycle's
// log: a count with the first line, and the first few in full.
TEST_F(MemoryTest, ManyLinesThatCannotBeReadAreToldAsACountEachCycle) {
    // One good line and then 1000 bad ones, numbered 2 to 1001, in each file.
    std::string history = "2001-03-04 " + kA2 + "\r\n";
    std::string validators = "http://a.test/\t\"1\"\t\r\n";
    for (int line = 2; line <= 1001; ++line) {
        history += "bad " + std::to_string(line) + "\r\n";
        validators += "bad " + std::to_string(line) + "\r\n";
    }
    writeFile(file("history.txt"), history);
    writeFile(file("validators.txt"), validators);
    for (int cycle = 0; cycle < 2; ++cycle) {
        indexes({kA1}, {});
        articles({kA1});
        // Marks where this cycle's statuses begin, so that the first cycle's reports are not
        // counted twice.
        const std::size_t earlier = observer.statuses().size();
        run();
        const Texts statuses = observer.statuses();
        for (const char* name : {"history.txt", "validators.txt"}) {
            Texts told;
            for (std::size_t at = earlier; at < statuses.size(); ++at)
                if (statuses[at].starts_with(name)) told.push_back(statuses[at]);
            SCOPED_TRACE(name);
            ASSERT_EQ(told.size(), 4u);
            EXPECT_EQ(told[0], std::string(name) +
                                   ": 1000 lines cannot be read, the first at line 2; they are "
                                   "kept as they stand.");
            for (int at = 1; at <= 3; ++at)
                EXPECT_TRUE(told[static_cast<std::size_t>(at)].starts_with(
                    std::string(name) + ", line " + std::to_string(at + 1) + " cannot be read"))
                    << told[static_cast<std::size_t>(at)];
        }
        // The last bad line is still there, so the rewrite kept every one of them.
        EXPECT_NE(readFile(file("history.txt")).find("bad 1001\r\n"), std::string::npos);
        EXPECT_NE(readFile(file("validators.txt")).find("bad 1001\r\n"), std::string::npos);
    }
}

// The history could not be read: written over, it would lose every entry.
TEST_F(MemoryTest, AHistoryThatCannotBeReadIsReportedAndNotWrittenOver) {
    // A file whose every read fails.
    std::filesystem::create_symlink("/proc/self/mem", file("history.txt"));
    indexes({kA1}, {});
    articles({kA1});
    // The cycle still builds, but reports one error, and the symlink still standing shows that no
    // write replaced it.
    EXPECT_EQ(run(), CycleResult::Built);
    ASSERT_EQ(observer.errors().size(), 1u);
    EXPECT_NE(observer.errors()[0].find("could not be read"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(file("history.txt")));
}

// A whole cycle under a umask that shares with everyone: the book source
// while the book is built, and the files the built book leaves.
TEST_F(MemoryTest, TheFilesACycleWritesAreTheOwnersAlone) {
    // Under umask 022 a new file would be 0644; the files that start at 0644 must end up 0600 all
    // the same. The earlier umask is put back before the later checks.
    const mode_t umaskBefore = ::umask(022);
    writeFile(file("history.txt"), "2001-03-04 " + kA2 + "\r\n");
    std::filesystem::permissions(file("history.txt"), std::filesystem::perms(0644));
    writeFile(bookPath(), "left by an earlier run");
    std::filesystem::permissions(bookPath(), std::filesystem::perms(0644));
    indexes({kA1}, {});
    articles({kA1});
    // Holding the build open lets the mode of the file at bookPath() be checked while the book is
    // being made.
    builder.waitForTest = true;
    begin();
    drive();
    ASSERT_EQ(builder.jobs.size(), 1u);
    const auto modes = [](const std::string& path) {
        return std::filesystem::status(path).permissions();
    };
    EXPECT_EQ(modes(bookPath()), std::filesystem::perms(0600));
    builder.finishBuild();
    drive();
    ::umask(umaskBefore);
    EXPECT_EQ(cycle->result(), CycleResult::Built);
    EXPECT_EQ(modes(file("history.txt")), std::filesystem::perms(0600));
    EXPECT_EQ(modes(file("validators.txt")), std::filesystem::perms(0600));
}

// Alpha's index answers with an ETag and a Last-Modified, and beta's answers with neither. History
// is off, so both articles are fetched again on the second cycle unless something else stops them.
TEST_F(MemoryTest, UnchangedIndexPageAnswersNotModifiedAndGivesNothingNew) {
    FetchResult tagged;
    tagged.body = indexPage("Alpha", {kA1});
    tagged.contentType = "text/html";
    tagged.status = 200;
    tagged.etag = "\"v1\"";
    tagged.lastModified = "Mon, 05 Mar 2001 06:00:00 GMT";
    transfer.reply(kAlphaIndex, tagged);
    transfer.page(kBetaIndex, indexPage("Beta", {kB1}));
    articles({kA1, kB1});
    inputs.harvest.history = false;
    EXPECT_EQ(run(), CycleResult::Built);
    // Only alpha's index gave validators, so only it is stored.
    EXPECT_EQ(loadIndexValidators(file("validators.txt")).validators,
              (ValidatorsByAddress{{kAlphaIndex, {"\"v1\"", "Mon, 05 Mar 2001 06:00:00 GMT"}}}));

    // A 304 with no body: alpha's request carries both stored values, beta's carries none, and
    // alpha gives no articles, so only kB1 is fetched. This is told as a status, not as an error.
    FetchResult notModified;
    notModified.status = 304;
    transfer.reply(kAlphaIndex, notModified);
    transfer.requests.clear();
    transfer.fetched.clear();
    EXPECT_EQ(run(), CycleResult::Built);
    EXPECT_EQ(transfer.requests.at(0).ifNoneMatch, "\"v1\"");
    EXPECT_EQ(transfer.requests.at(0).ifModifiedSince, "Mon, 05 Mar 2001 06:00:00 GMT");
    EXPECT_EQ(transfer.requests.at(1).ifNoneMatch, "");
    EXPECT_EQ(transfer.fetched, (Texts{kAlphaIndex, kBetaIndex, kB1}));
    EXPECT_TRUE(observer.errors().empty());
    const Texts statuses = observer.statuses();
    EXPECT_NE(
        std::find(statuses.begin(), statuses.end(), "No change on Alpha since the last cycle."),
        statuses.end());
    // The page's validators stay for the next cycle.
    EXPECT_EQ(loadIndexValidators(file("validators.txt")).validators.size(), 1u);
}

// There is one outcome per article in index order, numbered from 1 out of a total of 3. The failed
// article carries the transfer's text, and a page with no title gives an empty title but no
// failure. The summary counts 2 articles, 1 failure and 2 sites.
TEST_F(MemoryTest, EachArticleAndTheBookAreTold) {
    inputs.harvest.history = false;
    indexes({kA1, kA2}, {kB1});
    transfer.page(kA1, articlePage("First", "B"));
    transfer.fail(kA2, 404, "HTTP 404 Not Found");
    transfer.page(kB1, "<!-- TextStart -->x<!-- TextEnd -->");
    EXPECT_EQ(run(), CycleResult::Built);
    ASSERT_EQ(observer.outcomes.size(), 3u);
    EXPECT_EQ(observer.outcomes[0].index, 1);
    EXPECT_EQ(observer.outcomes[0].total, 3);
    EXPECT_EQ(observer.outcomes[0].title, "First");
    EXPECT_FALSE(observer.outcomes[0].failure);
    EXPECT_EQ(observer.outcomes[1].address, kA2);
    EXPECT_EQ(observer.outcomes[1].failure, "HTTP 404 Not Found");
    EXPECT_EQ(observer.outcomes[2].title, "");
    EXPECT_FALSE(observer.outcomes[2].failure);
    const CycleSummary& summary = *observer.summary;
    EXPECT_EQ(summary.articles, 2);
    EXPECT_EQ(summary.sites, 2);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.skipped, 0);
    EXPECT_EQ(summary.package, folder.path() + "/news0305.pkg");
    EXPECT_TRUE(summary.built);
    // The summary comes last but for the finish.
    EXPECT_EQ(observer.log[observer.log.size() - 2], "summary");
}

// With nothing queued the cycle refuses to start, and no summary is told.
TEST_F(MemoryTest, RefusedStartTellsNoSummary) {
    queue({});
    run();
    EXPECT_FALSE(observer.summary);
}

}  // namespace
}  // namespace bm::test
