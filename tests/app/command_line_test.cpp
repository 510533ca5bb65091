// The real program run from the command line: "--links" and "--article" on
// files and on addresses served on loopback, and an unattended run, with no
// display at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "same_story_texts.h"
#include "support/https_site.h"
#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/test_ca.h"

namespace bm::test {
namespace {

// A paragraph of prose in windows-1252, as the page is served.
const std::string kParagraph =
    "Na\xefve readers of the harbour news learned on Tuesday that the ferry will run "
    "earlier from Monday, the council said, and that tickets keep their price.";

// Fixture for running the built program: a temporary folder holding index.html, and a loopback
// server with /front, /dated and /story that is started in the constructor. Each test passes this
// folder to runProgram, so files a test writes here, such as brindlemark.ini, are seen by its
// later runs.
class PageCommandsTest : public ::testing::Test {
protected:
    PageCommandsTest() {
        // The same article is linked twice, once around an image. The other links are a relative
        // link with a fragment, a link inside an HTML comment and a mailto link. The file test
        // expects two lines only: one.html once, and two.html without its fragment.
        const std::string index =
            "<html><head><title>Front &amp; Centre</title></head><body>"
            "<a class=\"pic\" href=\"/news/2024/03/09/one.html\"><img></a>"
            "<a href=\"/news/2024/03/09/one.html\">One</a>"
            "<a href='two.html#comments'>Two</a><!-- <a href=\"/hidden\">x</a> -->"
            "<a href=\"mailto:desk@news.example\">Write</a></body></html>";
        writeFile(folder.file("index.html"), index);
        // The lambda captures index by value because the handler runs after the constructor has
        // returned and the local string is gone.
        server.http().Get("/front", [index](const httplib::Request&, httplib::Response& res) {
            res.set_content(index, "text/html; charset=utf-8");
        });
        // The date is taken when the request arrives, so the page and the test's expectation agree
        // on the day. The 2001 link is there for the date mask to drop.
        server.http().Get("/dated", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("<a href=\"/news/" + today() +
                                "/new.html\">New</a>"
                                "<a href=\"/news/2001/01/01/old.html\">Old</a>",
                            "text/html");
        });
        // The bytes are windows-1252: \xe9 in the title and \xef at the start of the paragraph.
        // The header declares that charset, so the article test can check that the output has been
        // turned into UTF-8.
        server.http().Get("/story", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>Caf\xe9</title><article><p>" + kParagraph + "</p><p>" +
                                kParagraph + "</p></article>",
                            "text/html; charset=windows-1252");
        });
        // Routes can still be added after the server has started: later tests register /rewrite
        // and an article page on the running server.
        server.start();
    }

    // A run that does not finish is recorded as a failure but still returned, so the caller's
    // checks on status and output also report what they got.
    ProgramRun run(const QStringList& arguments) {
        const ProgramRun done = runProgram(BM_PROGRAM_PATH, arguments, folder.path());
        EXPECT_TRUE(done.finished);
        return done;
    }

    // The format matches the YYYY/MM/DD tokens of a mask. On 9 March 2024 it gives "2024/03/09".
    static std::string today() {
        return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
    }

    TempFolder folder;
    LoopbackServer server;
};

TEST_F(PageCommandsTest, LinksOfAFileResolveAgainstTheBaseGivenEachOnce) {
    const ProgramRun outcome = run({"--links", QString::fromStdString(folder.file("index.html")),
                                    "--base", "http://news.example/front/"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "http://news.example/news/2024/03/09/one.html\nhttp://news.example/front/two.html\n");
}

// With the mask, only links under /news/ followed by today's date are kept, so old.html is
// dropped.
TEST_F(PageCommandsTest, MaskWithDateTokensKeepsTheDaysArticles) {
    const ProgramRun outcome =
        run({"--links", QString::fromStdString(server.url("/dated")), "--mask",
             QString::fromStdString(server.url("/news/")) + "YYYY/MM/DD/"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, server.url("/news/" + today() + "/new.html") + "\n");
    // With no mask and no base, links resolve against the page's own address. "/front" has no
    // trailing slash, so "two.html" resolves to server.url("/two.html").
    const ProgramRun all = run({"--links", QString::fromStdString(server.url("/front"))});
    EXPECT_EQ(all.out,
              server.url("/news/2024/03/09/one.html") + "\n" + server.url("/two.html") + "\n");
}

// A document a cycle refuses is one line naming it and a failed status, not
// an ended program.
TEST_F(PageCommandsTest, LinksOfARefusedIndexDocumentSayWhyInOneLine) {
    // Two inputs the program must refuse: a sitemap that declares an internal entity, and a gzip
    // stream cut short. For each, the run must exit with status 1, print nothing to standard
    // output and print one line of standard error.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"entities.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE urlset [<!ENTITY a \"aaaaaaaa\">]>"
         "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
         "<url><loc>http://news.example/&a;</loc></url></urlset>"},
        // A gzip stream cut short.
        {"cut.xml.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x4b\x4c", 12)},
    };
    // Each case is written into the fixture folder under its own name, so the name's suffix (.xml
    // or .xml.gz) goes with the bytes.
    for (const auto& c : cases) {
        writeFile(folder.file(c.name), c.bytes);
        const ProgramRun outcome = run({"--links", QString::fromStdString(folder.file(c.name)),
                                        "--base", "http://news.example/sitemap.xml"});
        EXPECT_EQ(outcome.status, 1) << c.name << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.name;
        // Exactly one newline means exactly one line of explanation, and no stack of messages or
        // crash report.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_NE(outcome.err.find("brindlemark: "), std::string::npos) << outcome.err;
    }
}

// The expected output is the title, an empty line, and then each paragraph followed by an empty
// line, except after the last one. All of it is in UTF-8.
TEST_F(PageCommandsTest, ArticleGivesTheTitleAnEmptyLineAndTheTextDecoded) {
    const ProgramRun outcome = run({"--article", QString::fromStdString(server.url("/story"))});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // "Na\xefve" takes 5 bytes in windows-1252, so substr(5) keeps the rest of the paragraph. The
    // prefix is replaced by its UTF-8 form, where ï takes two bytes.
    const std::string paragraph = "Na\xc3\xafve" + kParagraph.substr(5);
    EXPECT_EQ(outcome.out, "Caf\xc3\xa9\n\n" + paragraph + "\n\n" + paragraph + "\n");
}

// Run as cron runs it (no display, no runtime folder), a
// command that succeeds writes nothing to standard error: cron would mail it.
TEST_F(PageCommandsTest, CommandsRunAsFromCronWriteNothingToStandardError) {
    writeFile(folder.file("story.html"),
              "<title>Ferry</title><article><p>" + kParagraph + "</p></article>");
    const QString story = QString::fromStdString(folder.file("story.html"));
    const QString book = QString::fromStdString(folder.file("one.epub"));
    // Every command kind the program offers on the command line, against both a file and a served
    // address. The last one also writes an EPUB file.
    const std::vector<QStringList> commands = {
        {"--version"},
        {"--links", QString::fromStdString(folder.file("index.html")), "--base",
         "http://news.example/"},
        {"--article", story},
        {"--article", QString::fromStdString(server.url("/story"))},
        {"--article", story, "--epub", book}};
    for (const QStringList& arguments : commands) {
        // Labels each failure with the command line that caused it, since every command runs
        // through the same checks.
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramRun outcome = run(arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
    }
    // Shows that the --epub command did its work, and did not just stay quiet.
    EXPECT_TRUE(std::filesystem::exists(folder.file("one.epub")));
}

// Builds a minimal page: a title and an article element holding each paragraph in its own <p>, in
// the order given.
std::string storyPage(const std::string& title, const Paragraphs& paragraphs) {
    std::string page = "<html><head><title>" + title + "</title></head><body><article>";
    for (const std::string& paragraph : paragraphs) page += "<p>" + paragraph + "</p>";
    return page + "</article></body></html>";
}

// --compare reports the two titles and a verdict. The first pair mixes a local file and a served
// page. A lone argument must fail with status 2 and a usage message, unlike the status 1 used for
// failed reads.
TEST_F(PageCommandsTest, CompareTellsWhyTwoArticlesAreOneStoryOrTwo) {
    writeFile(folder.file("wire.html"), storyPage("Wire", kWireStory));
    writeFile(folder.file("quoting.html"), storyPage("Regatta", kQuotingStory));
    // Added on the running server because only this test needs the rewritten story.
    server.http().Get("/rewrite", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(storyPage("Rewrite", wireRewrite()), "text/html; charset=utf-8");
    });
    const ProgramRun same = run({"--compare", QString::fromStdString(folder.file("wire.html")),
                                 QString::fromStdString(server.url("/rewrite"))});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_NE(same.out.find("First: Wire\nSecond: Rewrite\n"), std::string::npos) << same.out;
    EXPECT_NE(same.out.find("Verdict: same story (same story at containment >= 0.50)"),
              std::string::npos)
        << same.out;
    const ProgramRun different = run({"--compare", QString::fromStdString(folder.file("wire.html")),
                                      QString::fromStdString(folder.file("quoting.html")), "--base",
                                      "http://news.example/"});
    EXPECT_EQ(different.status, 0) << different.err;
    EXPECT_NE(different.out.find("Verdict: different stories"), std::string::npos) << different.out;
    const ProgramRun alone = run({"--compare", QString::fromStdString(folder.file("wire.html"))});
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("--compare needs FILE|URL."), std::string::npos) << alone.err;
}

// Three ways of not getting a page: a missing file gives an exact one-line message, a port with no
// listener gives a connection error, and a missing page gives its HTTP status. All three exit with
// status 1.
TEST_F(PageCommandsTest, UnreadableFileOrFailedFetchGivesOneLineAndStatusOne) {
    const ProgramRun missing =
        run({"--article", QString::fromStdString(folder.file("absent.html"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "brindlemark: cannot read " + folder.file("absent.html") + "\n");
    // The port comes from unusedLoopbackPort, so the connection is expected to be refused.
    const std::string refused = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/";
    const ProgramRun failed = run({"--links", QString::fromStdString(refused)});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
    EXPECT_NE(failed.err.find("Couldn't connect to server"), std::string::npos) << failed.err;
    const ProgramRun notFound = run({"--article", QString::fromStdString(server.url("/none"))});
    EXPECT_EQ(notFound.status, 1);
    EXPECT_NE(notFound.err.find("HTTP 404"), std::string::npos) << notFound.err;
}

// The site's certificate comes from a test authority. The first run has no CaFile setting and must
// refuse the site. The second run reads brindlemark.ini from the fixture folder, with CaFile
// pointing at the authority's certificate, and must succeed.
TEST_F(PageCommandsTest, HttpsArticleIsFetchedOnlyWithTheCaFileSetting) {
    TestCa ca(folder.path());
    HttpsSite site(ca.loopback());
    // The text sits between TextStart and TextEnd comment markers, so "Sealed." is the whole
    // article body.
    site.setPage("/secure.html", "<title>Secure</title><!-- TextStart -->Sealed.<!-- TextEnd -->");
    const ProgramRun untrusted =
        run({"--article", QString::fromStdString(site.url("/secure.html"))});
    EXPECT_EQ(untrusted.status, 1);
    EXPECT_NE(untrusted.err.find("The server's certificate is not trusted"), std::string::npos)
        << untrusted.err;
    writeFile(folder.file("brindlemark.ini"), "[Harvest]\nCaFile=" + ca.caCertPath() + "\n");
    const ProgramRun trusted = run({"--article", QString::fromStdString(site.url("/secure.html"))});
    EXPECT_EQ(trusted.status, 0) << trusted.err;
    EXPECT_EQ(trusted.out, "Secure\n\nSealed.\n");
}

// The folder "--help" names as in use, for a copy of the program in folder.
std::string dataFolderInUse(const std::string& program, const QProcessEnvironment& env,
                            const QStringList& runAs = {}) {
    // Runs the program with --help, either directly or after the runAs command and its arguments.
    // It returns the rest of the "Data folder in use: " line. If that label is missing, it returns
    // "(none) " followed by everything the program printed, so a failed check shows why.
    QProcess process;
    process.setProcessEnvironment(env);
    if (runAs.isEmpty()) {
        process.start(QString::fromStdString(program), {"--help"});
    } else {
        process.start(runAs.first(), runAs.mid(1) << QString::fromStdString(program) << "--help");
    }
    // Waits at most 30 seconds. After that, whatever output has arrived is read.
    process.waitForFinished(30000);
    const std::string out = process.readAllStandardOutput().toStdString();
    const std::string label = "Data folder in use: ";
    const std::size_t at = out.find(label);
    if (at == std::string::npos)
        return "(none) " + out + process.readAllStandardError().toStdString();
    // If the line has no trailing newline, find returns npos, the length wraps to a huge value,
    // and substr takes the rest of the output.
    return out.substr(at + label.size(), out.find('\n', at) - at - label.size());
}

// The program copied into a folder of its own, as an unpacked portable
// install or an installed program (a folder this user cannot write) would be.
TEST(DataFolder, TheOverrideThenAPortableProgramFolderThenTheUsersFolder) {
    // The program is copied into place/app so that marker files and permissions can be changed
    // next to it without touching the build.
    TempFolder place;
    const std::string programFolder = place.file("app");
    std::filesystem::create_directory(programFolder);
    const std::string program = programFolder + "/brindlemark";
    std::filesystem::copy_file(BM_PROGRAM_PATH, program);
    // BRINDLEMARK_HOME and XDG_DATA_HOME are removed, and HOME points to an empty folder. The
    // user's folder is then always home/.local/share/brindlemark, whatever the machine's settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("BRINDLEMARK_HOME");
    env.remove("XDG_DATA_HOME");
    const std::string home = place.file("home");
    std::filesystem::create_directory(home);
    env.insert("HOME", QString::fromStdString(home));
    const std::string users = home + "/.local/share/brindlemark";
    // Root may write anywhere, so a folder that cannot be written is
    // tried as nobody.
    QStringList asNobody;
    // setpriv runs the program as uid and gid 65534 with no extra groups. Both parent folders are
    // opened to everyone first, so that user can reach the copied program.
    if (geteuid() == 0) {
        std::filesystem::permissions(place.path(), std::filesystem::perms::all);
        std::filesystem::permissions(home, std::filesystem::perms::all);
        asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    struct Case {
        const char* what;
        const char* override;
        const char* fileInProgramFolder;
        bool programFolderWritable;
        std::string chosen;
    };
    // The expected order: BRINDLEMARK_HOME first; then the program folder, if either marker file
    // is there and the folder can be written; otherwise the user's folder.
    const std::vector<Case> cases = {
        {"neither file: not portable", "", nullptr, true, users},
        {"brindlemark.portable", "", "brindlemark.portable", true, programFolder},
        {"options.dat", "", "options.dat", true, programFolder},
        {"the override wins", "elsewhere", "brindlemark.portable", true, place.file("elsewhere")},
        {"portable but not writable", "", "brindlemark.portable", false, users},
    };
    for (const Case& c : cases) {
        // The marker file is empty; only its presence is checked.
        if (c.fileInProgramFolder) writeFile(programFolder + "/" + c.fileInProgramFolder, "");
        // An empty override string means that the case sets no BRINDLEMARK_HOME.
        if (*c.override)
            env.insert("BRINDLEMARK_HOME", QString::fromStdString(place.file(c.override)));
        // Removes the write bits for owner, group and others, and leaves read and execute as they
        // were.
        if (!c.programFolderWritable)
            std::filesystem::permissions(programFolder,
                                         std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        // The run is switched to nobody only in the unwritable case. Other cases run as the
        // current user.
        const QStringList runAs = c.programFolderWritable ? QStringList() : asNobody;
        EXPECT_EQ(dataFolderInUse(program, env, runAs), c.chosen) << c.what;
        // Owner rights are restored before cleanup, so the marker can be removed and the next case
        // starts from a writable folder.
        std::filesystem::permissions(programFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        // Each case undoes its own override and marker, so no case depends on the one before it.
        env.remove("BRINDLEMARK_HOME");
        if (c.fileInProgramFolder)
            std::filesystem::remove(programFolder + "/" + c.fileInProgramFolder);
    }
    // Asking makes nothing.
    EXPECT_FALSE(std::filesystem::exists(users));
}

// A full unattended run (/auto) whose book file cannot be created. It must end with status 1,
// report the failure on standard output and leave no temp.dat behind.
TEST_F(PageCommandsTest, UnattendedRunIntoAnOutputFolderThatCannotBeWrittenEndsWithStatusOne) {
    // Joins lines, each ending in CR LF, as the data files are stored.
    const auto crlf = [](std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    };
    writeFile(folder.file("news.txt"),
              crlf({"Front", server.url("/front"), server.url("/news/2024/03/09/")}));
    writeFile(folder.file("user.txt"), crlf({"Front"}));
    server.http().Get("/news/2024/03/09/one.html", [](const httplib::Request&,
                                                      httplib::Response& res) {
        res.set_content("<title>One</title><!-- TextStart -->One.<!-- TextEnd -->", "text/html");
    });
    // Not even root may create a file in /proc.
    writeFile(folder.file("options.dat"), crlf({"DD.MM.YYYY", " 1 ", " 1 ", " 1 ", " 0 ", " 0 ", "",
                                                "/proc/news.epub", "", "/proc/", "news.epub"}));
    // The options.dat written above places the book at /proc/news.epub, in the folder /proc/. The
    // run reaches the point of writing it and fails there.
    const ProgramRun outcome = run({"/auto"});
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("An error occurred: Cannot write the book /proc/news.epub"),
              std::string::npos)
        << outcome.out;
    // temp.dat is made while a cycle is under way (the controller tests wait on it), so this
    // checks that the failed run removed it.
    EXPECT_FALSE(fileExists(folder.file("temp.dat")));
}

}  // namespace
}  // namespace bm::test

int main(int argc, char** argv) {
    // The application object is created before the tests, because the tests use Qt classes such as
    // QProcess and QDate.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
