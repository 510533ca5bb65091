// A subscriber's site read with its cookie file, beside a free site on the
// same loopback server, with the real transfer.
#include <sys/stat.h>

#include <filesystem>
#include <mutex>

#include "cycle_fixture.h"
#include "net/curl_transfer.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

const std::string kSession = "SeSsIoN-7f3a9c1e";
const std::string kWide = "WiDe-55d0b2";
const std::string kTeaser = "Subscribe to read on.";
const std::string kWhole = "The whole story, for subscribers.";

// What the server was asked for, and the Cookie header each request carried.
class RequestLog {
public:
    void add(const httplib::Request& request) {
        const std::lock_guard lock(m_mutex);
        m_entries.push_back({request.path, request.get_header_value("Cookie")});
    }
    // The Cookie headers of the requests for paths starting with prefix.
    Texts cookiesOf(const std::string& prefix) const {
        const std::lock_guard lock(m_mutex);
        Texts cookies;
        for (const auto& [path, cookie] : m_entries)
            if (path.starts_with(prefix)) cookies.push_back(cookie);
        return cookies;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_entries;
};

std::string netscapeLine(const std::string& path, const std::string& name,
                         const std::string& value) {
    return "127.0.0.1\tFALSE\t" + path + "\tFALSE\t0\t" + name + "\t" + value + "\n";
}

struct CookieCase {
    std::string name;
    bool cookieFile;  // the paid site names one
    mode_t mode;      // of the file, when it is there
    bool fileThere;
    // What the paid site's article gives; none: the site is not read.
    std::optional<std::string> paidBody;
    Texts errors;  // with PATH for the cookie file's path
};

class SiteCookiesTest : public CycleTest, public ::testing::WithParamInterface<CookieCase> {
protected:
    void SetUp() override {
        const auto logged = [this](const httplib::Request& request, httplib::Response& response) {
            log.add(request);
            const std::string& path = request.path;
            if (path == "/paid/index.html" || path == "/free/index.html") {
                const std::string site = path.substr(0, 6);
                response.set_content(indexPage("Index", {site + "story.html"}), "text/html");
            } else if (path == "/paid/story.html") {
                const bool subscriber = request.get_header_value("Cookie").find(
                                            "session=" + kSession) != std::string::npos;
                response.set_content(articlePage("Paid story", subscriber ? kWhole : kTeaser),
                                     "text/html");
            } else if (path == "/paid/moved.html") {
                response.set_redirect("/free/landing.html");
            } else {
                response.set_content(articlePage("Free " + path, "Free text"), "text/html");
            }
        };
        server.http().Get(".*", logged);
        server.start();
        catalogue = {
            {"Paid", server.url("/paid/index.html"), server.url("/paid/")},
            {"Free", server.url("/free/index.html"), server.url("/free/")},
        };
        queue({0, 1});
    }

    RequestLog log;
    LoopbackServer server;
    TempFolder home;  // the user's own files, apart from the data folder
};

TEST_P(SiteCookiesTest, CookiesGoWithTheirSitesFetchesOnly) {
    const CookieCase& c = GetParam();
    const std::string jar = home.file("cookies.txt");
    if (c.fileThere) {
        // "session" for the paid site's articles only; "wide" for the whole host.
        writeFile(jar, "# Netscape HTTP Cookie File\n" +
                           netscapeLine("/paid", "session", kSession) + "#HttpOnly_" +
                           netscapeLine("/", "wide", kWide));
        ASSERT_EQ(chmod(jar.c_str(), c.mode), 0);
    }
    if (c.cookieFile) inputs.sections[0].settings.cookiesFile = jar;

    CurlTransfer live;
    runLive(live);

    ASSERT_EQ(cycle->result(), CycleResult::Built) << c.name;
    const std::string freeRecord = bookRecord("Free /free/story.html", "Free text");
    EXPECT_EQ(builder.bookBytes,
              (c.paidBody ? bookRecord("Paid story", *c.paidBody) : std::string()) + freeRecord)
        << c.name;
    Texts errors;
    for (std::string error : c.errors) {
        if (const auto at = error.find("PATH"); at != std::string::npos) error.replace(at, 4, jar);
        if (const auto at = error.find("PATH"); at != std::string::npos) error.replace(at, 4, jar);
        errors.push_back(error);
    }
    EXPECT_EQ(observer.errors(), errors) << c.name;
    // The free site's server never sees a cookie, though the wide one's
    // domain and path would let a browser send it there.
    EXPECT_EQ(log.cookiesOf("/free/"), (Texts{"", ""})) << c.name;
    if (!c.paidBody) {
        EXPECT_TRUE(log.cookiesOf("/paid/").empty()) << c.name;
    }
}

// The cookies follow each request of a redirect as a browser would send
// them: "session" stays with its path, "wide" goes anywhere on the host.
TEST_F(SiteCookiesTest, EachRedirectCarriesOnlyTheCookiesOfItsAddress) {
    const std::string jar = home.file("cookies.txt");
    writeFile(jar, netscapeLine("/paid", "session", kSession) + netscapeLine("/", "wide", kWide));
    chmod(jar.c_str(), 0600);
    inputs.sections[0].settings.cookiesFile = jar;
    inputs.sections.resize(1);
    server.http().set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            if (request.path != "/paid/index.html")
                return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(indexPage("Index", {"/paid/moved.html"}), "text/html");
            return httplib::Server::HandlerResponse::Handled;
        });

    CurlTransfer live;
    runLive(live);

    EXPECT_EQ(log.cookiesOf("/paid/moved.html"), Texts{"session=" + kSession + "; wide=" + kWide});
    EXPECT_EQ(log.cookiesOf("/free/landing.html"), Texts{"wide=" + kWide});
}

// Every file the cycle leaves, every line it told the window, and the book.
TEST_P(SiteCookiesTest, TheCookiesValuesAppearNowhere) {
    const CookieCase& c = GetParam();
    const std::string jar = home.file("cookies.txt");
    writeFile(jar, netscapeLine("/paid", "session", kSession) + netscapeLine("/", "wide", kWide));
    chmod(jar.c_str(), c.mode);
    inputs.sections[0].settings.cookiesFile = jar;
    inputs.harvest.history = true;

    CurlTransfer live;
    runLive(live);

    std::string everything = builder.bookBytes.value_or("");
    for (const std::string& line : observer.log) everything += line + "\n";
    for (const IndexFailure& failure : observer.indexFailures) everything += failure.reason;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.is_regular_file()) everything += readFile(entry.path().string());
    EXPECT_FALSE(everything.empty());
    EXPECT_EQ(everything.find(kSession), std::string::npos) << c.name;
    EXPECT_EQ(everything.find(kWide), std::string::npos) << c.name;
}

const char* const kOpenToOthers =
    "An error occurred: The cookie file PATH is open to other users; make it yours alone "
    "(chmod 600 PATH). (-380)";

INSTANTIATE_TEST_SUITE_P(
    Cycles, SiteCookiesTest,
    ::testing::Values(
        CookieCase{"Subscriber", true, 0600, true, kWhole, {}},
        CookieCase{"NoCookieFile", false, 0600, true, kTeaser, {}},
        // Read without its cookies, the site would give teasers the history
        // then counts as delivered: it is left out, said in one line.
        CookieCase{"OpenToOthers", true, 0644, true, std::nullopt, {kOpenToOthers}},
        CookieCase{"Missing",
                   true,
                   0600,
                   false,
                   std::nullopt,
                   {"An error occurred: The cookie file PATH cannot be read: No such file or "
                    "directory. (-53)"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace bm::test
