#include "page_commands.h"

#include "command_line.h"
#include "transfer_setup.h"

#include <QCoreApplication>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "app/site_test.h"
#include "engine/clock.h"
#include "harvest/page_reading.h"
#include "net/curl_transfer.h"
#include "settings/catalogue_files.h"
#include "settings/data_folder.h"
#include "settings/ini_settings.h"
#include "settings/options_file.h"
#include "text/date_tokens.h"

namespace bm {

namespace {

// The transfer as a cycle would have it: the proxy of options.dat and the
// limits of brindlemark.ini.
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

struct PageCommand {
    Command verb;  // Links or Article
    std::string source;
    std::string base;
    std::string mask;
    std::string format = "text";  // --article: "text" or "json"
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
std::optional<Page> fetch(const PageCommand& command, const HarvestSettings& harvest,
                          std::string& error) {
    int argc = 1;
    char name[] = "brindlemark";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    CurlTransfer transfer;
    setUpTransfer(transfer, harvest);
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

void printArticle(Page page, const PageCommand& command, const HarvestSettings& harvest) {
    const ArticleText read = readArticle(std::move(page.bytes), page.contentType, page.address,
                                         harvest.unmarkedPages == UnmarkedPages::Readable);
    if (command.format == "json") {
        std::cout << articleJson(read.article) << '\n';
        return;
    }
    std::cout << asLines(read.title.value_or("")) << "\n\n" << asLines(read.body) << '\n';
}

}  // namespace

int runPageCommand(const CommandLine& line) {
    PageCommand command{line.command, line.operands.at(0), line.value("base"), line.value("mask")};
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
    const HarvestSettings harvest =
        loadIniSettings(dataFile(kHarvestSettingsFileName)).settings.harvest;
    std::string error;
    std::optional<Page> page =
        isAddress(command.source) ? fetch(command, harvest, error) : readFile(command, error);
    if (!page) {
        std::cerr << "brindlemark: " << error << '\n';
        return kExitFailed;
    }
    if (command.verb == Command::Links)
        printLinks(*page, command, harvest);
    else
        printArticle(std::move(*page), command, harvest);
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
