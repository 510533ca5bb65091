#include <filesystem>
#include <map>
#include <string>

#include "converter/converter_driver.h"
#include "engine/clock.h"
#include "engine/news_cycle.h"
#include "fake_desk.h"
#include "net/transfer.h"
#include "text/date_tokens.h"
#include "text/failure.h"
#include "x11_fixture.h"

namespace bm::test {
namespace {

// Pages by address, as a web server would give them.
class PageTransfer : public Transfer {
public:
    std::map<std::string, std::string> pages;

    void setRequestUrl(const std::string& url) override { m_request = url; }
    std::string requestUrl() const override { return m_request; }
    std::string fetchText(const std::string& url) override {
        m_last = url;
        auto found = pages.find(url);
        if (found == pages.end()) throw Failure(404, "Not Found");
        return found->second;
    }
    std::string hostName() const override { return "news.test"; }
    std::string effectiveUrl() const override { return m_last; }
    void setProxyName(const std::string&) override {}
    std::string proxyName() const override { return {}; }
    void setAccessMode(int) override {}
    int accessMode() const override { return DefaultAccess; }

private:
    std::string m_request;
    std::string m_last;
};

// One cycle from the index page to the package, with the converter driven
// through the real desktop.
TEST_F(X11Test, ACycleThroughTheDesktopEndsWithThePackageAndTheSuccessStatus) {
    SystemClock clock;
    const CivilDate today = clock.today();
    SiteCatalogue catalogue;
    catalogue.rows = {{"Daily", "http://news.test/index.html", "http://news.test/YYYY/MM/"}};
    catalogue.queue = {{"Daily", 0}};
    PageTransfer transfer;
    const std::string article = fillDate("http://news.test/YYYY/MM/lead.html", today);
    transfer.pages["http://news.test/index.html"] =
        "<html><head><title>Daily</title></head><body><a href=\"" + article +
        "\">Lead</a></body></html>";
    transfer.pages[article] =
        "<html><head><title>Lead Story</title></head><body><!-- TextStart -->The harbour "
        "reopened.<!-- TextEnd --></body></html>";

    std::filesystem::create_directory(folder.file("out"));
    FakeDesk desk;
    desk.texts = {{"Text2", "Daily DD.MM.YYYY"},
                  {"Text4", folder.file("out") + "/daily.pkg"},
                  {"Text5", "ZARN"},
                  {"Text6", standinScript("")}};
    desk.checks = {{"Check3", 0}, {"Check4", 0}};
    desk.folder = folder.file("out") + "/";
    desk.name = "daily-YYYYMMDD.pkg";
    desk.parseList.add("Daily");

    ConverterDriver driver(desk, desktop, clock, folder.path());
    NewsCycle cycle(desk, transfer, catalogue, clock, driver, folder.path());
    ASSERT_EQ(cycle.start(), CycleResult::Built) << desk.status() << "\n" << readFile(logPath());

    const std::string title = fillDate("Daily DD.MM.YYYY", today);
    const std::string status = desk.status();
    EXPECT_EQ(status.rfind("Process on " + title + " complete in ", 0), 0u) << status;
    EXPECT_EQ(status.substr(status.size() - 10), "  seconds.") << status;
    const std::string package = readFile(desk.folder + fillDate(desk.name, today));
    EXPECT_EQ(package.rfind("Title: " + title + "\nSubtitle: " + title + "\nAuthor: " + title +
                                ":ZARN\nNotes: ACreated on " + monthDayYear(today) + "\n\n",
                            0),
              0u)
        << package;
    EXPECT_NE(package.find("Lead Story"), std::string::npos) << package;
    EXPECT_NE(package.find("The harbour reopened."), std::string::npos) << package;
    EXPECT_EQ(logLines("arg: ").back(), folder.file("temp.dat"));
    // The finish removed the book source and put the title template back.
    EXPECT_FALSE(fileExists(folder.file("temp.dat")));
    EXPECT_EQ(desk.text("Text2"), "Daily DD.MM.YYYY");
}

}  // namespace
}  // namespace bm::test
