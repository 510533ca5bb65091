// "--site NAME --set KEY=VALUE" and "--site NAME --show", run as a user runs
// them: what they print, their status, and brindlemark.ini after them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

// Two sites, three CRLF lines each (name, address, then a line that is empty for Harbour Post);
// the first test checks that no command ever rewrites it.
const std::string kNews =
    "North\r\nhttp://n/\r\nn/\r\nHarbour Post\r\nhttp://h.example/feed.xml\r\n\r\n";
// Global OldestArticleDays=5 is what --show reports as "(global: 5)"; Future is a key no setting
// knows, which a rewrite must keep.
const std::string kIni =
    "; mine\n[Harvest]\nOldestArticleDays=5\n\n[Site North]\nMaxArticles=4\nFuture=kept\n";
// A cookie that must never be printed.
const std::string kCookieValue = "S3CRET-cookie-value";
// Only the sid line and the #HttpOnly_ line count as cookies, giving the "(2 cookies)" the second
// test expects; the seven-field comment and the line without tabs are not counted.
const std::string kCookies =
    "# Netscape HTTP Cookie File\n\n"
    ".h.example\tTRUE\t/\tFALSE\t0\tsid\t" +
    kCookieValue +
    "\n"
    "#HttpOnly_.h.example\tTRUE\t/\tTRUE\t0\tauth\tx\n"
    "# a comment\tstill\ta\tcomment\twith\tseven\tfields\n"
    "not a cookie\n";

// One run of the program, with its arguments and what it must leave behind.
struct SiteCase {
    std::vector<std::string> arguments;
    // 0 when the command did its work, 2 when it refused the arguments.
    int status;
    std::string out;
    std::string err;
    // brindlemark.ini after the run; "" : as before.
    std::string ini;
};

// Replaces each @HOME@ with the data folder and resumes the search after the inserted text, so a
// folder path that itself contains @HOME@ is not replaced again; 6 is the length of "@HOME@".
// Example: "Cookies=@HOME@/c" with "/tmp/h" gives "Cookies=/tmp/h/c".
std::string filled(std::string text, const std::string& home) {
    for (std::size_t at = text.find("@HOME@"); at != std::string::npos;
         at = text.find("@HOME@", at + home.size()))
        text.replace(at, 6, home);
    return text;
}

std::vector<SiteCase> siteCases() {
    // Each refusal is a line on standard error that starts with this prefix.
    const std::string refusedLine = "brindlemark: ";
    // The first case shows a new section appended after a blank line, keys written in a fixed
    // order whatever the argument order, "include" and "FALSE" stored as Include and false; an
    // empty value removes the key, a value with a comma is quoted, and the site name must match
    // case exactly.
    return {
        {{"--site", "Harbour Post", "--set", "MaxArticles=3", "--set", "include=/^Opinion:/",
          "--set", "Images=FALSE", "--set", "ArticleSource=feed"},
         0,
         "",
         "",
         kIni + "\n[Site Harbour Post]\nMaxArticles=3\nImages=false\nArticleSource=feed\n"
                "Include=/^Opinion:/\n"},
        // The section keeps the key this version does not know; unset keys go.
        {{"--site", "North", "--set", "MaxArticles=", "--set", "FollowPages=false"},
         0,
         "",
         "",
         "; mine\n[Harvest]\nOldestArticleDays=5\n\n[Site "
         "North]\nFuture=kept\nFollowPages=false\n"},
        {{"--site", "North", "--set", "Cookies=@HOME@/cookies.txt", "--set", "Exclude=sport, ads"},
         0,
         "",
         "",
         "; mine\n[Harvest]\nOldestArticleDays=5\n\n[Site North]\nMaxArticles=4\nFuture=kept\n"
         "Exclude=\"sport, ads\"\nCookies=@HOME@/cookies.txt\n"},
        // Each value is checked alone; one refused writes nothing.
        {{"--site", "North", "--set", "Images=true", "--set", "MaxArticles=1001", "--set",
          "Include=/(/", "--set", "ArticleSource=rss"},
         2,
         "",
         refusedLine + "MaxArticles takes a whole number from 0 to 1000.\n" + refusedLine +
             "Include takes words, or a regular expression between slashes: /(/ is no regular "
             "expression (missing closing parenthesis).\n" +
             refusedLine + "ArticleSource takes page, feed or auto.\n",
         ""},
        {{"--site", "North", "--set", "Cookies=@HOME@/none.txt"},
         2,
         "",
         refusedLine + "Cookies takes a readable file, or nothing; @HOME@/none.txt cannot be "
                       "read.\n",
         ""},
        {{"--site", "North", "--set", "Colour=blue"},
         2,
         "",
         refusedLine + "Colour is no setting of a site.\n",
         ""},
        {{"--site", "north", "--set", "Images=true"},
         2,
         "",
         refusedLine + "There is no site named north.\n",
         ""},
        {{"--site", "South", "--show"}, 2, "", refusedLine + "There is no site named South.\n", ""},
        {{"--site", "North", "--show"},
         0,
         "MaxArticles=4\nOldestArticleDays=(global: 5)\nImages=(global: true)\n"
         "ArticleSource=(global: auto)\nInclude=(global: none)\nExclude=(global: none)\n"
         "Cookies=(global: none)\nFollowPages=(global: true)\n",
         "",
         ""},
    };
}

TEST(SiteSettingsCommand, SetChecksEachValueAloneAndShowTellsEveryKey) {
    // Every case starts from fresh files, so no case sees another's writes.
    for (const SiteCase& c : siteCases()) {
        TempFolder home;
        writeFile(home.file("news.txt"), kNews);
        writeFile(home.file("brindlemark.ini"), kIni);
        writeFile(home.file("cookies.txt"), kCookies);
        ::chmod(home.file("cookies.txt").c_str(), 0600);
        QStringList arguments;
        // Failure messages name the command line with the arguments as written, before @HOME@ is
        // filled in.
        std::string what = "brindlemark";
        for (const std::string& argument : c.arguments) {
            arguments << QString::fromStdString(filled(argument, home.path()));
            what += " '" + argument + "'";
        }
        const ProgramRun run = runProgram(BM_PROGRAM_PATH, arguments, home.path());
        // An ASSERT inside the loop ends the whole test, so cases after a run that never finished
        // are skipped.
        ASSERT_TRUE(run.finished) << what;
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
        EXPECT_EQ(run.out, filled(c.out, home.path())) << what;
        EXPECT_EQ(run.err, filled(c.err, home.path())) << what;
        // An empty ini in the case means the file must still be byte for byte kIni: a refused run
        // writes nothing.
        EXPECT_EQ(readFile(home.file("brindlemark.ini")),
                  filled(c.ini.empty() ? kIni : c.ini, home.path()))
            << what;
        EXPECT_EQ(readFile(home.file("news.txt")), kNews) << what;
    }
}

// No brindlemark.ini is written first, so the --set run has to create it.
TEST(SiteSettingsCommand, ShowCountsTheCookiesAndNeverPrintsOne) {
    TempFolder home;
    writeFile(home.file("news.txt"), kNews);
    writeFile(home.file("cookies.txt"), kCookies);
    ::chmod(home.file("cookies.txt").c_str(), 0600);
    const ProgramRun set =
        runProgram(BM_PROGRAM_PATH,
                   {"--site", "Harbour Post", "--set",
                    QString::fromStdString("Cookies=" + home.file("cookies.txt"))},
                   home.path());
    ASSERT_EQ(set.status, 0) << set.err;
    const ProgramRun show =
        runProgram(BM_PROGRAM_PATH, {"--site", "Harbour Post", "--show"}, home.path());
    EXPECT_EQ(show.status, 0);
    // The show line gives the cookie file's path and the count, not any cookie value.
    EXPECT_NE(show.out.find("\nCookies=" + home.file("cookies.txt") + " (2 cookies)\n"),
              std::string::npos)
        << show.out;
    // The cookie value must appear in neither run's output nor in the written ini.
    for (const std::string& text :
         {show.out, show.err, set.out, set.err, readFile(home.file("brindlemark.ini"))})
        EXPECT_EQ(text.find(kCookieValue), std::string::npos) << text;
}

TEST(SiteSettingsCommand, ShowNeedsASite) {
    TempFolder home;
    const ProgramRun run = runProgram(BM_PROGRAM_PATH, {"--show"}, home.path());
    EXPECT_EQ(run.status, 2);
    // Status 2 and a usage text after the message mark this as a usage error.
    EXPECT_TRUE(run.err.starts_with("brindlemark: --show needs --site NAME.\nUsage:\n")) << run.err;
}

}  // namespace
}  // namespace bm::test
