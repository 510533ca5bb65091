// Every option of the command line, run as a user runs the program: its exit
// status, what it prints, and the files it leaves in a fresh data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/loopback_server.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

// What a stream must hold.
struct Expected {
    // How expectText compares a stream with text: Exactly is equality, BeginsWith a prefix, Holds
    // a substring, Lacks its absence, and Pattern a regex_match over the whole stream.
    enum class Match { Exactly, BeginsWith, Holds, Lacks, Pattern };
    Match match = Match::Exactly;
    std::string text;
};

// Short builders, so the case tables read as exactly(...), holds(...) and so on.
Expected exactly(std::string text) {
    return {Expected::Match::Exactly, std::move(text)};
}
Expected beginsWith(std::string text) {
    return {Expected::Match::BeginsWith, std::move(text)};
}
Expected holds(std::string text) {
    return {Expected::Match::Holds, std::move(text)};
}
Expected lacks(std::string text) {
    return {Expected::Match::Lacks, std::move(text)};
}
Expected pattern(std::string text) {
    return {Expected::Match::Pattern, std::move(text)};
}

// A usage error: its sentence, then the usage.
Expected usageError(const std::string& sentence) {
    // usageError("x") expects standard error to start with "brindlemark: x\nUsage:\n"; the usage
    // text after that is not compared.
    return beginsWith("brindlemark: " + sentence + "\nUsage:\n");
}

// A refusal: one line, and nothing else.
Expected refusal(const std::string& sentence) {
    // Unlike a usage error, nothing may follow the one line.
    return exactly("brindlemark: " + sentence + "\n");
}

struct DataFile {
    std::string name;
    std::string bytes;
    // Defaulted equality lets EXPECT_EQ compare whole folders as vectors in run.
    friend bool operator==(const DataFile&, const DataFile&) = default;
};
using DataFiles = std::vector<DataFile>;

// Googletest finds this through argument-dependent lookup to print a DataFile in a failure
// message; PrintToString escapes the bytes, so CR and LF show.
void PrintTo(const DataFile& file, std::ostream* out) {
    *out << file.name << ": " << ::testing::PrintToString(file.bytes);
}

// One run of the program: its arguments, the data folder it starts from, and what it must give.
// Any @HOME@ or @SERVER@ in it is replaced before use.
struct CommandCase {
    std::vector<std::string> arguments;
    // The data folder before the run.
    DataFiles before;
    int status;
    Expected out;
    Expected err;
    // The data folder after the run: exactly these files; nothing: as before.
    std::optional<DataFiles> after = std::nullopt;
    // An unattended run may leave what its cycle leaves; not looked at.
    bool filesLookedAt = true;
};

// crlf({"a", "b"}) gives "a\r\nb\r\n": every line, the last one too, ends in CR LF.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// Three sites of three lines each: name, index URL and mask, in the order --add-site takes them
// and --list-sites prints them.
const std::string kNews =
    crlf({"North", "http://n/", "n/", "East", "http://e/", "e/", "West", "http://w/", "w/"});
// Only West is queued: --list-sites marks it, and --remove-site West is refused for it.
const std::string kQueue = crlf({"West"});
const DataFiles kSites = {{"news.txt", kNews}, {"user.txt", kQueue}};

// A book in the data folder as EPUB: an unattended run needs no display.
const DataFile kEpubOptions{
    "options.dat", crlf({"DD.MM.YYYY", " 1 ", " 1 ", " 1 ", " 0 ", " 0 ", "", "@HOME@/news.epub",
                         "", "@HOME@/", "news.epub"})};

const std::string kIndex =
    "<html><body><a href=\"/news/2024/03/09/one.html\">One</a>"
    "<a href='two.html#comments'>Two</a></body></html>";
// --article prints the title, a blank line, and then the text between the TextStart and TextEnd
// markers.
const std::string kStory =
    "<title>Ferry</title><!-- TextStart -->The ferry runs earlier.<!-- TextEnd -->";

// The --help case expects this text preceded by a line break.
const std::string kHelpStatuses =
    "Exit status:\n"
    "  0  a book was built, or the command did what it was asked\n"
    "  1  no book was built, or the command failed; the reason is printed\n"
    "  2  a usage error or a bad setting; nothing was changed\n";

// Bad command lines end with status 2, nothing on standard output and a usage error on standard
// error. -h and --help print the usage with status 0, and --version must match the version
// pattern. No case sets after, so every folder must come out as it went in.
std::vector<CommandCase> usageCases() {
    return {
        {{"--frobnicate"}, {}, 2, exactly(""), usageError("Unknown option 'frobnicate'.")},
        {{"stray"}, {}, 2, exactly(""), usageError("unexpected argument: stray")},
        {{"/auto", "x"}, {}, 2, exactly(""), usageError("unexpected argument: x")},
        {{"/auto "}, {}, 2, exactly(""), usageError("unexpected argument: /auto ")},
        {{"-Auto"}, {}, 2, exactly(""), usageError("Unknown option 'Auto'.")},
        {{"--links"}, {}, 2, exactly(""), usageError("--links needs FILE|URL.")},
        {{"--links", "a", "b"}, {}, 2, exactly(""), usageError("unexpected argument: b")},
        {{"--article", "a", "--mask", "m"},
         {},
         2,
         exactly(""),
         usageError("--mask goes only with --links.")},
        {{"--base", "http://x/"},
         {},
         2,
         exactly(""),
         usageError("--base goes only with --links, --article or --compare.")},
        {{"--base"}, {}, 2, exactly(""), usageError("Missing value after '--base'.")},
        {{"--list-sites", "--verbose"},
         {},
         2,
         exactly(""),
         usageError("--verbose goes only with the window or --auto.")},
        // Only an unattended run can go without its window.
        {{"--headless"}, {}, 2, exactly(""), usageError("--headless goes only with --auto.")},
        {{"--links", "a", "--article", "b"},
         {},
         2,
         exactly(""),
         usageError("--links and --article do not go together.")},
        {{"--set"}, {}, 2, exactly(""), usageError("--set needs SECTION/KEY=VALUE.")},
        {{"--add-site", "North", "http://n/"},
         kSites,
         2,
         exactly(""),
         usageError("--add-site needs MASK.")},
        {{"--queue", "North", "East"},
         kSites,
         2,
         exactly(""),
         usageError("unexpected argument: East")},
        {{"--help"}, {}, 0, holds("\n" + kHelpStatuses), exactly("")},
        {{"-h", "--links"}, {}, 0, holds("Usage:\n  brindlemark [--verbose]\n"), exactly("")},
        {{"--version"},
         {},
         0,
         pattern("Brindlemark [0-9]+\\.[0-9]+(\\.[0-9]+)? \\(ZARN\\)\n"),
         exactly("")},
    };
}

// Every spelling of the unattended run, with a book set to EPUB and no news.txt, ends with status
// 1 and "No download sites chosen.". The files are not compared, because a cycle may leave its
// own.
std::vector<CommandCase> runCases() {
    const Expected noSites = holds("No download sites chosen.\n");
    std::vector<CommandCase> cases;
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"/auto"},
                                                                       {"/AUTO"},
                                                                       {"/Auto"},
                                                                       {"-auto"},
                                                                       {"--auto"},
                                                                       {"--auto", "--verbose"},
                                                                       {"-verbose", "/auto"},
                                                                       {"/auto", "--headless"}}) {
        cases.push_back({arguments, {kEpubOptions}, 1, noSites, holds(""), {}, false});
    }
    // A queued site on loopback and a book that cannot be written: a whole
    // cycle, whose log tells the transfer states only when asked to.
    const DataFiles cycle = {
        {"news.txt", "Front\r\n@SERVER@/front/\r\n@SERVER@/news/\r\n"},
        {"user.txt", "Front\r\n"},
        {"options.dat", crlf({"DD.MM.YYYY", " 1 ", " 1 ", " 1 ", " 0 ", " 0 ", "",
                              "/proc/news.epub", "", "/proc/", "news.epub"})}};
    // The book's path lies under /proc, so the cycle over the loopback site ends with status 1.
    // --verbose adds the "Connecting to" lines, which the next case must lack.
    cases.push_back({{"--auto", "--verbose"},
                     cycle,
                     1,
                     holds("Connecting to 127.0.0.1"),
                     holds(""),
                     {},
                     false});
    cases.push_back({{"--auto"}, cycle, 1, lacks("Connecting to"), holds(""), {}, false});
    // The links of kIndex resolved against the --base, one per line, in page order.
    const std::string links =
        "http://news.example/news/2024/03/09/one.html\nhttp://news.example/front/two.html\n";
    const DataFiles pages = {{"index.html", kIndex}, {"story.html", kStory}};
    const std::vector<CommandCase> pageCases = {
        {{"--links", "@HOME@/index.html", "--base", "http://news.example/front/"},
         pages,
         0,
         exactly(links),
         exactly("")},
        {{"-links", "@HOME@/index.html", "-base", "http://news.example/front/", "-mask",
          "http://news.example/news/"},
         pages,
         0,
         exactly("http://news.example/news/2024/03/09/one.html\n"),
         exactly("")},
        {{"--links", "@SERVER@/front/"},
         pages,
         0,
         exactly("@SERVER@/news/2024/03/09/one.html\n@SERVER@/front/two.html\n"),
         exactly("")},
        {{"--links", "@HOME@/index.html"},
         pages,
         2,
         exactly(""),
         refusal("@HOME@/index.html is a file: it needs --base URL to resolve its links (an "
                 "address is its own base).")},
        {{"--article", "@HOME@/story.html"},
         pages,
         0,
         exactly("Ferry\n\nThe ferry runs earlier.\n"),
         exactly("")},
        {{"--article", "@HOME@/absent.html"},
         pages,
         1,
         exactly(""),
         refusal("cannot read @HOME@/absent.html")},
    };
    cases.insert(cases.end(), pageCases.begin(), pageCases.end());
    return cases;
}

// Each successful --set case gives its ini text in full: either a new file written from nothing,
// or the hand-written one edited in place.
std::vector<CommandCase> setCases() {
    // A comment, an unknown key and a second section, which an edit must keep where they are. The
    // second case shows Connections changed in place, new Harvest keys appended after Future, and
    // a new [Book] section at the end. It also shows values and key case normalized: titleonly to
    // TitleOnly, 1 to true, harvest/connections to Connections.
    const DataFile handWritten{"brindlemark.ini",
                               "; mine\n[Harvest]\nConnections=3\nFuture=kept\n\n[Other]\nA=b\n"};
    // Refused assignments give status 2 and one line, and since after is left empty, the
    // hand-written file must come out byte for byte.
    const auto refused = [&](const std::string& assignment, const std::string& sentence) {
        return CommandCase{{"--set", assignment}, {handWritten}, 2, exactly(""), refusal(sentence)};
    };
    // A CaFile must name a readable file: @HOME@/ca.pem exists in the folder, while
    // @HOME@/none.pem does not.
    return {
        {{"--set", "Harvest/Connections=32"},
         {},
         0,
         exactly(""),
         exactly(""),
         DataFiles{{"brindlemark.ini", "[Harvest]\nConnections=32\n"}}},
        {{"--set", "harvest/connections=1", "--set", "Book/Overwrite=1", "-set",
          "Harvest/UnmarkedPages=titleonly", "--set", "Harvest/CycleMinutes=1440"},
         {handWritten},
         0,
         exactly(""),
         exactly(""),
         DataFiles{{"brindlemark.ini",
                    "; mine\n[Harvest]\nConnections=1\nFuture=kept\nUnmarkedPages=TitleOnly\n"
                    "CycleMinutes=1440\n\n[Other]\nA=b\n\n[Book]\nOverwrite=true\n"}}},
        {{"--set", "Harvest/CaFile=@HOME@/ca.pem"},
         {{"ca.pem", "certificates"}},
         0,
         exactly(""),
         exactly(""),
         DataFiles{{"brindlemark.ini", "[Harvest]\nCaFile=@HOME@/ca.pem\n"},
                   {"ca.pem", "certificates"}}},
        refused("Harvest/Connections=33", "Harvest/Connections takes a whole number from 1 to 32."),
        refused("Harvest/FetchSeconds=0",
                "Harvest/FetchSeconds takes a whole number from 1 to 3600."),
        refused("Harvest/History=perhaps", "Harvest/History takes true or false."),
        refused("Book/Overwrite=yes", "Book/Overwrite takes true or false."),
        refused("Harvest/UnmarkedPages=All", "Harvest/UnmarkedPages takes Readable or TitleOnly."),
        refused("Harvest/CaFile=@HOME@/none.pem",
                "Harvest/CaFile takes a readable file, or nothing."),
        refused("Harvest/Colour=blue", "Harvest/Colour is no setting of brindlemark.ini."),
        // The mail server is checked from its value alone, as the Delivery page checks it.
        refused("Delivery/SmtpServer=smtp.example:0",
                "SmtpServer \"smtp.example:0\" is not host:port (bad port)."),
        refused("Delivery/SmtpServer=smtp.example:70000",
                "SmtpServer \"smtp.example:70000\" is not host:port (bad port)."),
        refused("Delivery/SmtpServer=smtp.example:smtp",
                "SmtpServer \"smtp.example:smtp\" is not host:port (bad port)."),
        refused("Delivery/SmtpServer=me@smtp.example:587",
                "SmtpServer \"me@smtp.example:587\" is not host:port (not a host name or "
                "address)."),
        {{"--set", "Delivery/SmtpServer=smtp.example:587"},
         {},
         0,
         exactly(""),
         exactly(""),
         DataFiles{{"brindlemark.ini", "[Delivery]\nSmtpServer=smtp.example:587\n"}}},
        // A host alone: the usual port of the connection, as the Delivery page and a
        // mailing take it.
        {{"--set", "Delivery/SmtpServer=smtp.example"},
         {},
         0,
         exactly(""),
         exactly(""),
         DataFiles{{"brindlemark.ini", "[Delivery]\nSmtpServer=smtp.example\n"}}},
        refused("Connections=3", "Connections=3 is not Section/Key=VALUE."),
        // One bad value: the good one before it is not written either.
        {{"--set", "Harvest/Connections=4", "--set", "Harvest/HistoryDays=3651"},
         {handWritten},
         2,
         exactly(""),
         refusal("Harvest/HistoryDays takes a whole number from 1 to 3650.")},
    };
}

// news.txt and user.txt with the given contents, in the order kSites uses.
DataFiles sitesWith(const std::string& news, const std::string& queue) {
    return {{"news.txt", news}, {"user.txt", queue}};
}

// Site cases start from kSites unless they say otherwise. Names match with case: east is a new
// name beside East, while removing east or unqueueing west is refused. Added sites are appended
// after the existing three, and --queue appends to user.txt.
std::vector<CommandCase> siteCases() {
    // A refusal: status 2, one line, and news.txt and user.txt unchanged.
    const auto refused = [](std::vector<std::string> arguments, const std::string& sentence) {
        return CommandCase{std::move(arguments), kSites, 2, exactly(""), refusal(sentence)};
    };
    // A change: status 0, nothing printed, and the folder exactly as after.
    const auto changed = [](std::vector<std::string> arguments, DataFiles after) {
        return CommandCase{std::move(arguments), kSites, 0, exactly(""), exactly(""), after};
    };
    // The long URL is 9 + 1992 = 2001 characters, one past the 2000 allowed; the long name is 201,
    // one past 200.
    return {
        {{"--add-site", "North", "http://n/", "n/"},
         {},
         0,
         exactly(""),
         exactly(""),
         sitesWith(crlf({"North", "http://n/", "n/"}), "")},
        changed({"--add-site", "South", "https://s.example/YYYY/", "https://s.example/"},
                sitesWith(kNews + crlf({"South", "https://s.example/YYYY/", "https://s.example/"}),
                          kQueue)),
        changed({"--add-site", "east", "http://x/", "x/"},
                sitesWith(kNews + crlf({"east", "http://x/", "x/"}), kQueue)),
        refused({"--add-site", "East", "http://x/", "x/"}, "East is already in use."),
        refused({"--add-site", "South", "ftp://s/", "s/"},
                "The site index URL must be an http or https address."),
        refused({"--add-site", "South", "s.example", "s/"},
                "The site index URL must be an http or https address."),
        refused({"--add-site", "", "http://s/", "s/"}, "You must supply a shortcut name."),
        refused({"--add-site", "South", "", "s/"}, "You must supply a site index URL."),
        {{"--add-site", "Say \"hi\"", "http://s/", "s/"},
         kSites,
         2,
         exactly(""),
         beginsWith("brindlemark: The Name of site of the site Say \"hi\" holds a double quote")},
        // What the catalogue would not take, or could not list one site a line.
        refused({"--add-site", "Tab\tbed", "http://t/", "t/"},
                "The shortcut name may not hold a tab, a line break or another control "
                "character."),
        refused({"--add-site", std::string(201, 'n'), "http://t/", "t/"},
                "The shortcut name may not be longer than 200 characters."),
        refused({"--add-site", "Long", "http://t/" + std::string(1992, 'a'), "t/"},
                "The site index URL may not be longer than 2000 characters."),
        refused({"--add-site", "Two\nlines", "http://t/", "t/"},
                "The shortcut name may not hold a tab, a line break or another control "
                "character."),
        // A name is printed on one line, whatever it holds.
        refused({"--queue", "Two\nlines"}, "There is no site named Two\\nlines."),
        refused({"--unqueue", "Tab\tbed"}, "Tab\\tbed is not in the queue."),
        changed({"--remove-site", "East"},
                sitesWith(crlf({"North", "http://n/", "n/", "West", "http://w/", "w/"}), kQueue)),
        refused({"--remove-site", "West"}, "West must first be removed from your queue."),
        refused({"--remove-site", "east"}, "There is no site named east."),
        changed({"--queue", "North"}, sitesWith(kNews, crlf({"West", "North"}))),
        refused({"--queue", "West"}, "West is already is set for download."),
        refused({"--queue", "Nowhere"}, "There is no site named Nowhere."),
        changed({"--unqueue", "West"}, sitesWith(kNews, "")),
        refused({"--unqueue", "North"}, "North is not in the queue."),
        refused({"--unqueue", "west"}, "west is not in the queue."),
        {{"--list-sites"},
         kSites,
         0,
         exactly("North\thttp://n/\tn/\nEast\thttp://e/\te/\nWest\thttp://w/\tw/\tqueued\n"),
         exactly("")},
        {{"--list-sites"}, {}, 0, exactly(""), exactly("")},
    };
}

std::string opmlFile(const std::string& doctype, const std::string& name) {
    return "<?xml version=\"1.0\"?>\n" + doctype +
           "<opml version=\"2.0\"><body>\n<outline text=\"" + name +
           "\" xmlUrl=\"http://o.example/feed\"/>\n</body></opml>\n";
}

// An OPML file is imported whole or refused in one line, the catalogue as it was.
std::vector<CommandCase> opmlCases() {
    // Refused imports end with status 1, not 2, and leave news.txt and user.txt as kSites had
    // them, with feeds.opml beside them.
    const auto refused = [](const std::string& opml, const std::string& sentence) {
        DataFiles files = kSites;
        files.push_back({"feeds.opml", opml});
        return CommandCase{
            {"--import-opml", "@HOME@/feeds.opml"}, files, 1, exactly(""), refusal(sentence)};
    };
    std::string uses;
    for (int i = 0; i < 2000; ++i) uses += "&e;";
    return {
        refused(
            opmlFile("<!DOCTYPE opml [<!ENTITY e \"" + std::string(10'000, 'x') + "\">]>\n", uses),
            "@HOME@/feeds.opml, line 2: an OPML file may not declare entities (it declares "
            "\"e\")"),
        refused(opmlFile("", "Tab&#9;bed"),
                "@HOME@/feeds.opml, line 3: The shortcut name may not hold a tab, a line break or "
                "another control character."),
        refused(opmlFile("", std::string(201, 'n')),
                "@HOME@/feeds.opml, line 3: The shortcut name may not be longer than 200 "
                "characters."),
    };
}

class CommandLineTable : public ::testing::Test {
protected:
    // Serves kIndex at /front/, the path that the @SERVER@ cases fetch, either as a page or as a
    // cycle's site.
    CommandLineTable() {
        server.http().Get("/front/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kIndex, "text/html");
        });
        server.start();
    }

    // text with the run's data folder and the server's address in place.
    std::string filled(std::string text, const TempFolder& home) const {
        // Replaces each @HOME@ and @SERVER@. The search resumes past the inserted value, so a
        // value that holds a mark is not replaced again.
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"@HOME@", home.path()},
              {"@SERVER@", server.url("")}}) {
            for (std::size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at + value.size()))
                text.replace(at, mark.size(), value);
        }
        return text;
    }

    // The expected text is filled first, so expectations may name the folder and the server too.
    void expectText(const std::string& got, const Expected& expected, const TempFolder& home,
                    const std::string& what) const {
        const std::string text = filled(expected.text, home);
        switch (expected.match) {
            case Expected::Match::Exactly:
                EXPECT_EQ(got, text) << what;
                break;
            case Expected::Match::BeginsWith:
                EXPECT_TRUE(got.starts_with(text)) << what << ":\n" << got;
                break;
            case Expected::Match::Holds:
                EXPECT_NE(got.find(text), std::string::npos) << what << ":\n" << got;
                break;
            case Expected::Match::Lacks:
                EXPECT_EQ(got.find(text), std::string::npos) << what << ":\n" << got;
                break;
            case Expected::Match::Pattern:
                // regex_match must cover the whole output, trailing newline included.
                EXPECT_TRUE(std::regex_match(got, std::regex(text))) << what << ":\n" << got;
                break;
        }
    }

    // Every file the folder holds after the run, with its bytes. Any file a run leaves behind
    // unexpectedly makes the comparison in run fail.
    DataFiles filesIn(const TempFolder& home) const {
        DataFiles files;
        for (const std::string& name : home.names())
            files.push_back({name, readFile(home.file(name))});
        return files;
    }

    DataFiles filledFiles(DataFiles files, const TempFolder& home) const {
        for (DataFile& file : files) file.bytes = filled(file.bytes, home);
        // Sorted by name, so the expected list does not depend on the order a case writes its
        // files in.
        std::sort(files.begin(), files.end(),
                  [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
        return files;
    }

    // Each case runs in its own TempFolder, so no case sees another's files.
    void run(const CommandCase& c) {
        TempFolder home;
        for (const DataFile& file : c.before)
            writeFile(home.file(file.name), filled(file.bytes, home));
        QStringList arguments;
        std::string what = "brindlemark";
        for (const std::string& argument : c.arguments) {
            arguments << QString::fromStdString(filled(argument, home));
            // The message names the arguments unfilled, as the table writes them.
            what += " '" + argument + "'";
        }
        const ProgramRun outcome = runProgram(BM_PROGRAM_PATH, arguments, home.path());
        // ASSERT leaves only run, so a run that never finished skips its checks, and the loop goes
        // on to the next case.
        ASSERT_TRUE(outcome.finished) << what;
        EXPECT_EQ(outcome.status, c.status) << what << "\n" << outcome.out << outcome.err;
        expectText(outcome.out, c.out, home, what + ": standard output");
        expectText(outcome.err, c.err, home, what + ": standard error");
        if (!c.filesLookedAt) return;
        // Without after, the folder must hold exactly what the case put there.
        EXPECT_EQ(filesIn(home), filledFiles(c.after.value_or(c.before), home)) << what;
    }

    LoopbackServer server;
};

// All tables run in one test. Each failure message carries its command line, and since EXPECT
// failures are not fatal, later cases still run.
TEST_F(CommandLineTable, EveryOptionGivesItsStatusItsOutputAndItsFiles) {
    for (const auto& cases : {usageCases(), runCases(), setCases(), siteCases(), opmlCases()})
        for (const CommandCase& c : cases) run(c);
}

}  // namespace
}  // namespace bm::test
