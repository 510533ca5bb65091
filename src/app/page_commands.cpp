#include "page_commands.h"

#include "command_line.h"
#include "transfer_setup.h"

#include <QCoreApplication>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "app/site_test.h"
#include "engine/clock.h"
#include "engine/status_log.h"
#include "engine/story_comparison.h"
#include "harvest/page_reading.h"
#include "net/curl_transfer.h"
#include "settings/catalogue_files.h"
#include "settings/data_folder.h"
#include "settings/ini_settings.h"
#include "settings/options_file.h"
#include "text/date_tokens.h"

namespace bm {

namespace {

struct PageCommand {
    Command verb;  // Links, Article or Compare
    std::string source;
    std::string base;
    std::string mask;
    std::string format = "text";  // --article: "text" or "json"
    std::string epub;             // --article: the book to write, or ""
};

// What the command reads: the page's bytes and what the cycle would know
// of them.
struct Page {
    std::string bytes;
    std::string contentType;
    std::string address;
};

bool isAddress(const std::string& source) {
    return source.starts_with("http://") || source.starts_with("https://");
}

std::optional<Page> readFile(const PageCommand& command, std::string& error) {
    // Read straight into the page's buffer: a large page is held once.
    std::ifstream in(command.source, std::ios::binary | std::ios::ate);
    std::string bytes;
    if (in) {
        bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (!in || in.bad()) {
        error = "cannot read " + command.source;
        return std::nullopt;
    }
    return Page{std::move(bytes), {}, command.base};
}

// Fetches through the program's own transfer, with the proxy of options.dat
// and the limits of brindlemark.ini, as a cycle would.
void setUpTransfer(CurlTransfer& transfer, const HarvestSettings& harvest) {
    applyHarvestSettings(transfer, harvest);
    Options options;
    try {
        loadOptions(options, dataFile(kOptionsFileName));
    } catch (const Failure&) {
        // Without readable settings the fetch goes the default way.
    }
    if (options.useProxy) {
        transfer.setProxyName(options.proxyServer);
        transfer.setAccessMode(Transfer::NamedProxy);
    }
}

std::optional<Page> fetch(const PageCommand& command, CurlTransfer& transfer, std::string& error) {
    std::optional<FetchResult> fetched;
    transfer.start({command.source, {}, {}}, [&](FetchResult result) {
        fetched = std::move(result);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    if (fetched->failure) {
        error = command.source + ": " + fetched->failure->description();
        return std::nullopt;
    }
    const std::string address = command.base.empty() ? fetched->finalUrl : command.base;
    return Page{std::move(fetched->body), fetched->contentType, address};
}

// The book's breaks ("\r\r" between paragraphs, "\r" inside one) as lines.
std::string asLines(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines += '\n';
        } else {
            lines += text[i];
        }
    }
    return lines;
}

void printLinks(const Page& page, const PageCommand& command, const HarvestSettings& harvest) {
    SystemClock clock;
    const CivilDate today = clock.today();
    const IndexLinks index =
        readIndex(page.bytes, page.contentType, page.address, fillDate(command.mask, today),
                  daysBefore(today, harvest.oldestArticleDays));
    for (const std::string& link : index.links) std::cout << link << '\n';
}

void printArticle(const ArticleText& read, const PageCommand& command) {
    if (command.format == "json") {
        std::cout << articleJson(read.article) << '\n';
        return;
    }
    std::cout << asLines(read.title.value_or("")) << "\n\n" << asLines(read.body) << '\n';
}

// Qt's application for what the command needs: the book's (QtGui's) for a
// book, the event loop for a fetch.
std::unique_ptr<QCoreApplication> application(const PageCommand& command, bool fetches,
                                              const ArticleBookParts* book) {
    static int argc = 1;
    static char name[] = "brindlemark";
    static char* argv[] = {name, nullptr};
    if (!command.epub.empty()) return book->application(argc, argv);
    if (fetches) return std::make_unique<QCoreApplication>(argc, argv);
    return nullptr;
}

std::optional<Page> readSource(const PageCommand& command, CurlTransfer* transfer,
                               std::string& error) {
    return isAddress(command.source) ? fetch(command, *transfer, error) : readFile(command, error);
}

// Each page read as a cycle reads it, and the story signatures of their texts
// compared.
int compareArticles(const CommandLine& line, CurlTransfer* transfer,
                    const HarvestSettings& harvest) {
    std::vector<ArticleText> articles;
    for (const std::string& source : line.operands) {
        const PageCommand command{Command::Compare, source, line.value("base"), {}, "text", {}};
        std::string error;
        std::optional<Page> page = readSource(command, transfer, error);
        if (!page) {
            std::cerr << "brindlemark: " << error << '\n';
            return kExitFailed;
        }
        articles.push_back(readArticle(std::move(page->bytes), page->contentType, page->address,
                                       harvest.unmarkedPages == UnmarkedPages::Readable));
    }
    for (std::size_t at = 0; at < articles.size(); ++at)
        std::cout << (at == 0 ? "First: " : "Second: ")
                  << asLines(articles[at].title.value_or("(untitled)")) << '\n';
    std::cout << storyComparisonReport(articles[0].body, articles[1].body) << std::flush;
    return kExitDone;
}

}  // namespace

int runPageCommand(const CommandLine& line, const ArticleBookParts* book) {
    PageCommand command{line.command, line.operands.at(0), line.value("base"), line.value("mask"),
                        "text",       line.value("epub")};
    if (line.has("format")) command.format = line.value("format");
    if (command.format != "text" && command.format != "json") {
        std::cerr << "brindlemark: --format takes text or json, not " << command.format << ".\n";
        return kExitUsage;
    }
    if (command.verb == Command::Links && command.base.empty() && !isAddress(command.source)) {
        std::cerr << "brindlemark: " << command.source
                  << " is a file: it needs --base URL to resolve its links (an address is its "
                     "own base).\n";
        return kExitUsage;
    }
    if (!command.epub.empty() && !book) {
        std::cerr << "brindlemark: --epub: this program cannot write books.\n";
        return kExitFailed;
    }
    const IniSettings settings = loadIniSettings(dataFile(kHarvestSettingsFileName)).settings;
    const HarvestSettings& harvest = settings.harvest;
    const bool fetches = std::any_of(line.operands.begin(), line.operands.end(),
                                     [](const std::string& source) { return isAddress(source); });
    const std::unique_ptr<QCoreApplication> qt = application(command, fetches, book);
    std::unique_ptr<CurlTransfer> transfer;
    // A book fetches its images, whatever its page came from.
    if (qt) {
        transfer = std::make_unique<CurlTransfer>();
        setUpTransfer(*transfer, harvest);
    }
    if (command.verb == Command::Compare) return compareArticles(line, transfer.get(), harvest);
    std::string error;
    std::optional<Page> page = readSource(command, transfer.get(), error);
    if (!page) {
        std::cerr << "brindlemark: " << error << '\n';
        return kExitFailed;
    }
    if (command.verb == Command::Links) {
        printLinks(*page, command, harvest);
    } else {
        const std::string address = page->address;
        const ArticleText read = readArticle(std::move(page->bytes), page->contentType, address,
                                             harvest.unmarkedPages == UnmarkedPages::Readable);
        if (!command.epub.empty())
            return book->write(read, address, command.epub, *transfer, settings) ? kExitDone
                                                                                 : kExitFailed;
        printArticle(read, command);
    }
    std::cout.flush();
    return kExitDone;
}

}  // namespace bm

namespace bm {

int runSiteTestCommand(const CommandLine& line) {
    const std::string& name = line.operands.at(0);
    SiteCatalogue catalogue;
    try {
        catalogue = loadCatalogueFiles(dataFolder());
    } catch (const Failure& failure) {
        std::cerr << "brindlemark: " << failure.description() << '\n';
        return kExitFailed;
    }
    const int row = lastRowNamed(catalogue.rows, name);
    if (row < 0) {
        std::cerr << "brindlemark: There is no site named " << name << ".\n";
        return kExitUsage;
    }
    const HarvestSettings harvest =
        loadIniSettings(dataFile(kHarvestSettingsFileName)).settings.harvest;
    int argc = 1;
    char program[] = "brindlemark";
    char* argv[] = {program, nullptr};
    QCoreApplication application(argc, argv);
    CurlTransfer transfer;
    setUpTransfer(transfer, harvest);
    SystemClock clock;
    SiteTestReport report;
    SiteTest test(transfer, catalogue.rows[static_cast<std::size_t>(row)], clock.today(), harvest,
                  [&](const SiteTestReport& done) {
                      report = done;
                      QCoreApplication::quit();
                  });
    test.start();
    QCoreApplication::exec();
    if (report.failure) {
        std::cerr << "brindlemark: " << siteTestText(report);
        return kExitFailed;
    }
    std::cout << siteTestText(report) << std::flush;
    return kExitDone;
}

}  // namespace bm
