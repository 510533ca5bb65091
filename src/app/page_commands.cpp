#include "page_commands.h"

#include "transfer_setup.h"

#include <QCoreApplication>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "harvest/page_reading.h"
#include "net/curl_transfer.h"
#include "settings/data_folder.h"
#include "settings/harvest_settings.h"
#include "settings/options_file.h"
#include "text/date_tokens.h"

namespace bm {

namespace {

struct PageCommand {
    std::string verb;  // "--links" or "--article"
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

std::optional<PageCommand> parse(int argc, const char* const* argv, std::string& error) {
    if (argc < 2) return std::nullopt;
    PageCommand command{argv[1], {}, {}, {}, "text"};
    if (command.verb != "--links" && command.verb != "--article") return std::nullopt;
    std::vector<std::string> rest(argv + 2, argv + argc);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& word = rest[i];
        const bool hasValue = i + 1 < rest.size();
        if (word == "--base" && hasValue) {
            command.base = rest[++i];
        } else if (word == "--mask" && hasValue && command.verb == "--links") {
            command.mask = rest[++i];
        } else if (word == "--format" && hasValue && command.verb == "--article") {
            command.format = rest[++i];
            if (command.format != "text" && command.format != "json") {
                error = "unknown format: " + command.format + " (text or json)";
                return command;
            }
        } else if (command.source.empty() && !word.starts_with("--")) {
            command.source = word;
        } else {
            error = "unexpected argument: " + word;
            return command;
        }
    }
    if (command.source.empty()) error = "no FILE or URL given";
    return command;
}

bool isAddress(const std::string& source) {
    return source.starts_with("http://") || source.starts_with("https://");
}

std::optional<Page> readFile(const PageCommand& command, std::string& error) {
    std::ifstream in(command.source, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        error = "cannot read " + command.source;
        return std::nullopt;
    }
    return Page{bytes.str(), {}, command.base};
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
    applyHarvestSettings(transfer, harvest);
    Options options;
    try {
        loadOptions(options, dataFile(kOptionsFileName));
    } catch (const Failure&) {
        // Without readable settings the fetch goes the default way.
    }
    if (options.useProxy == 1) {
        transfer.setProxyName(options.proxyServer);
        transfer.setAccessMode(Transfer::NamedProxy);
    }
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

void printArticle(const Page& page, const PageCommand& command, const HarvestSettings& harvest) {
    const ArticleText read = readArticle(page.bytes, page.contentType, page.address,
                                         harvest.unmarkedPages == UnmarkedPages::Readable);
    if (command.format == "json") {
        std::cout << articleJson(read.article) << '\n';
        return;
    }
    std::cout << asLines(read.title.value_or("")) << "\n\n" << asLines(read.body) << '\n';
}

}  // namespace

std::optional<int> runPageCommand(int argc, const char* const* argv) {
    std::string error;
    const auto command = parse(argc, argv, error);
    if (!command) return std::nullopt;
    const HarvestSettings harvest =
        loadHarvestSettings(dataFile(kHarvestSettingsFileName)).settings;
    std::optional<Page> page;
    if (error.empty())
        page = isAddress(command->source) ? fetch(*command, harvest, error)
                                          : readFile(*command, error);
    if (!page) {
        std::cerr << "brindlemark: " << error << '\n';
        return 1;
    }
    if (command->verb == "--links")
        printLinks(*page, *command, harvest);
    else
        printArticle(*page, *command, harvest);
    std::cout.flush();
    return 0;
}

}  // namespace bm
