#include "net/cookie_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_folder.h"
#include "text/failure.h"

namespace bm {
namespace {

using test::TempFolder;
using test::writeFile;

constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kLater = kNow + 3600;
constexpr std::int64_t kEarlier = kNow - 1;

std::string cookieLine(const std::string& domain, bool subdomains, const std::string& path,
                       bool secure, std::int64_t expiry, const std::string& name,
                       const std::string& value) {
    return domain + "\t" + (subdomains ? "TRUE" : "FALSE") + "\t" + path + "\t" +
           (secure ? "TRUE" : "FALSE") + "\t" + std::to_string(expiry) + "\t" + name + "\t" +
           value + "\n";
}

// Which of a jar's cookies go to an address, as a browser sends them.
TEST(CookieFile, SendsEachCookieOnlyWhereABrowserWould) {
    const std::string file =
        "# Netscape HTTP Cookie File\n"
        "\n" +
        cookieLine("news.example", false, "/", false, 0, "host", "h") +
        cookieLine(".news.example", true, "/", false, kLater, "wide", "w") +
        cookieLine("news.example", false, "/paid", false, 0, "paid", "p") +
        cookieLine("news.example", false, "/", true, 0, "safe", "s") +
        cookieLine("news.example", false, "/", false, kEarlier, "old", "o") + "#HttpOnly_" +
        cookieLine("news.example", false, "/", false, 0, "only", "y") +
        cookieLine("127.0.0.1", true, "/", false, 0, "ip", "i");
    const CookieFile jar = CookieFile::parse(file, "jar");
    ASSERT_EQ(jar.cookies().size(), 7u);
    struct Case {
        std::string url;
        std::string header;
    };
    const Case cases[] = {
        // A host-only cookie goes to its host alone; a domain cookie to its
        // subdomains too; an expired one nowhere; a secure one over HTTPS.
        {"http://news.example/story", "host=h; wide=w; only=y"},
        {"https://news.example/story", "host=h; wide=w; safe=s; only=y"},
        {"http://www.news.example/story", "wide=w"},
        {"http://NEWS.example/", "host=h; wide=w; only=y"},
        // The path's: "/paid" holds "/paid" and "/paid/..." (and goes first),
        // never "/paidup".
        {"http://news.example/paid", "paid=p; host=h; wide=w; only=y"},
        {"http://news.example/paid/a?x=1", "paid=p; host=h; wide=w; only=y"},
        {"http://news.example/paidup", "host=h; wide=w; only=y"},
        // Another host, one that merely ends like it, and the port not counting.
        {"http://othernews.example/", ""},
        {"http://example/", ""},
        {"http://news.example:8080/", "host=h; wide=w; only=y"},
        // An address: itself only, never a "subdomain".
        {"http://127.0.0.1:81/x", "ip=i"},
        {"http://1.127.0.0.1/x", ""},
        {"ftp://news.example/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(jar.headerFor(c.url, kNow), c.header) << c.url;
}

TEST(CookieFile, ReadsTheExportsOfBrowsers) {
    // CR LF lines, a value with "=" in it, an empty value without its tab,
    // blanks around the flags.
    const CookieFile jar = CookieFile::parse(
        ".site.example\tTRUE\t/\tFALSE\t0\tsid\ta=b==\r\n"
        "site.example\tfalse\t\tfalse\t0\tempty\r\n"
        "   \r\n"
        "# a comment\twith\ttabs\r\n",
        "jar");
    ASSERT_EQ(jar.cookies().size(), 2u);
    EXPECT_TRUE(jar.cookies()[0].includeSubdomains);
    EXPECT_EQ(jar.cookies()[0].domain, "site.example");
    EXPECT_EQ(jar.cookies()[1].path, "/");
    EXPECT_EQ(jar.headerFor("http://a.site.example/", kNow), "sid=a=b==");
    EXPECT_EQ(jar.headerFor("http://site.example/", kNow), "sid=a=b==; empty=");
}

// A file that is no cookie file is refused whole, and the failure names
// the line, never what it holds.
TEST(CookieFile, RefusesLinesThatAreNoCookiesWithoutQuotingThem) {
    const std::string secret = "s3cr3t-value";
    const std::string lines[] = {
        "site.example\tTRUE\t/\tFALSE\t0\tname\t" + secret + "\textra\n",
        "site.example\tMAYBE\t/\tFALSE\t0\tname\t" + secret + "\n",
        "site.example\tTRUE\t/\tFALSE\tsoon\tname\t" + secret + "\n",
        "site.example\tTRUE\t/\tFALSE\t0\tname\t" + secret + "\r\tinjected\n",
        "site.example\tTRUE\t/\tFALSE\t0\tname\t" + secret + ";x=1\n",
        "{\"name\": \"" + secret + "\"}\n",
    };
    for (const std::string& line : lines) {
        try {
            CookieFile::parse("# ok\n" + line, "/home/u/jar.txt");
            ADD_FAILURE() << line;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(),
                      "The cookie file /home/u/jar.txt is not in the cookies.txt format (line 2).");
        }
    }
}

std::string loadFailure(const std::string& path) {
    try {
        CookieFile::load(path);
    } catch (const Failure& failure) {
        return failure.description();
    }
    return {};
}

TEST(CookieFile, LoadsOnlyAFileThatIsTheUsersAlone) {
    TempFolder folder;
    const std::string path = folder.file("cookies.txt");
    writeFile(path, cookieLine("site.example", false, "/", false, 0, "sid", "v"));
    struct Case {
        mode_t mode;
        bool loads;
    };
    const Case cases[] = {{0600, true}, {0400, true}, {0640, false}, {0604, false}, {0620, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(loadFailure(path),
                  c.loads ? std::string()
                          : "The cookie file " + path +
                                " is open to other users; make it yours alone (chmod 600 " + path +
                                ").")
            << std::oct << c.mode;
    }
    EXPECT_EQ(loadFailure(folder.file("missing.txt")),
              "The cookie file " + folder.file("missing.txt") +
                  " cannot be read: No such file or directory.");
    EXPECT_EQ(loadFailure(folder.path()), "The cookie file " + folder.path() + " is not a file.");
    // A named pipe would hold the cycle until someone wrote to it.
    const std::string pipe = folder.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(loadFailure(pipe), "The cookie file " + pipe + " is not a file.");
    if (geteuid() == 0) {
        // Only root can give a file away.
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        EXPECT_EQ(loadFailure(path),
                  "The cookie file " + path + " belongs to another user; it must be yours alone.");
    }
}

}  // namespace
}  // namespace bm
