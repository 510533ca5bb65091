/*
 * Runs the single-page commands. runPageCommand checks the options and loads the harvest settings
 * from the data folder. It then reads the source from a local file or, for an http or https
 * address, through the PageFetcher the caller passes, and hands the page to readIndex or
 * readArticle. Compare reads each of its operands the same way. Every error goes to standard error
 * with the program's prefix and becomes an exit status.
 */
#include "page_commands.h"

#include "command_line.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "engine/clock.h"
#include "harvest/page_reading.h"
#include "settings/data_folder.h"
#include "settings/ini_settings.h"
#include "story/story_comparison.h"
#include "text/date_tokens.h"

namespace bm {

namespace {

struct PageCommand {
    Command verb;  // Links, Article or Compare
    std::string source;
    // Replaces a fetched page's address as the base for resolving; for a file it is the only
    // address, possibly empty.
    std::string base;
    // Filled with today's date by fillDate before readIndex sees it.
    std::string mask;
    std::string format = "text";  // --article: "text" or "json"
    std::string epub;             // --article: the book to write, or ""
};

bool isAddress(const std::string& source) {
    return source.starts_with("http://") || source.starts_with("https://");
}

std::optional<CommandPage> readFile(const PageCommand& command, std::string& error) {
    // Read straight into the page's buffer: a large page is held once.
    std::ifstream in(command.source, std::ios::binary | std::ios::ate);
    std::string bytes;
    if (in) {
        // Opened at the end, so tellg gives the size; a failed tellg gives -1, clamped to 0.
        bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that would not open, or a read shorter than the size, leaves the stream failed.
    if (!in || in.bad()) {
        error = "cannot read " + command.source;
        return std::nullopt;
    }
    // A file has no content type, and its address is --base, which may be empty.
    return CommandPage{std::move(bytes), {}, command.base};
}

std::optional<CommandPage> fetch(const PageCommand& command, PageFetcher& fetcher,
                                 std::string& error) {
    std::optional<CommandPage> page = fetcher.fetch(command.source, error);
    if (!page) error = command.source + ": " + error;
    // --base replaces the fetched address, so links resolve against it instead.
    if (page && !command.base.empty()) page->address = command.base;
    return page;
}

// The book's breaks ("\r\r" between paragraphs, "\r" inside one) as lines.
std::string asLines(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // A "\r\n" pair is one break and a lone "\r" another, so "a\r\rb" gives "a\n\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines += '\n';
        } else {
            lines += text[i];
        }
    }
    return lines;
}

void printLinks(const CommandPage& page, const PageCommand& command,
                const HarvestSettings& harvest) {
    SystemClock clock;
    const CivilDate today = clock.today();
    // readIndex is given the mask filled for today and the date oldestArticleDays before today.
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
    // A missing title prints as an empty line, then a blank line, then the body.
    std::cout << asLines(read.title.value_or("")) << "\n\n" << asLines(read.body) << '\n';
}

std::optional<CommandPage> readSource(const PageCommand& command, PageFetcher* fetcher,
                                      std::string& error) {
    // A file needs no fetcher; an address fails with a message when there is none.
    if (!isAddress(command.source)) return readFile(command, error);
    if (fetcher) return fetch(command, *fetcher, error);
    error = command.source + ": this program cannot fetch pages";
    return std::nullopt;
}

// Each page read as a cycle reads it, and the story signatures of their texts
// compared.
int compareArticles(const CommandLine& line, PageFetcher* fetcher, const HarvestSettings& harvest) {
    std::vector<ArticleText> articles;
    for (const std::string& source : line.operands) {
        const PageCommand command{Command::Compare, source, line.value("base"), {}, "text", {}};
        std::string error;
        std::optional<CommandPage> page = readSource(command, fetcher, error);
        if (!page) {
            std::cerr << "brindlemark: " << error << '\n';
            // The first page that cannot be read ends the command before anything is printed.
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

// Any operand, not just the first, so --compare with one file and one address still gets a
// fetcher.
bool pageCommandFetches(const CommandLine& line) {
    return std::any_of(line.operands.begin(), line.operands.end(), isAddress);
}

int runPageCommand(const CommandLine& line, PageFetcher* fetcher, const ArticleBookParts* book) {
    PageCommand command{line.command, line.operands.at(0), line.value("base"), line.value("mask"),
                        "text",       line.value("epub")};
    // Checked before anything is read, so a bad --format fails with kExitUsage without touching
    // the data folder.
    if (line.has("format")) command.format = line.value("format");
    if (command.format != "text" && command.format != "json") {
        std::cerr << "brindlemark: --format takes text or json, not " << command.format << ".\n";
        return kExitUsage;
    }
    // A file under --links has no address to resolve relative links against; --article and
    // --compare go on without one.
    if (command.verb == Command::Links && command.base.empty() && !isAddress(command.source)) {
        std::cerr << "brindlemark: " << command.source
                  << " is a file: it needs --base URL to resolve its links (an address is its "
                     "own base).\n";
        return kExitUsage;
    }
    // Checked before the source is read, so nothing is fetched when no book can be written.
    if (!command.epub.empty() && !book) {
        std::cerr << "brindlemark: --epub: this program cannot write books.\n";
        return kExitFailed;
    }
    // Only the settings are kept from the load; the whole IniSettings also goes to the book
    // writer.
    const IniSettings settings = loadIniSettings(dataFile(kHarvestSettingsFileName)).settings;
    const HarvestSettings& harvest = settings.harvest;
    if (command.verb == Command::Compare) return compareArticles(line, fetcher, harvest);
    std::string error;
    std::optional<CommandPage> page = readSource(command, fetcher, error);
    if (!page) {
        std::cerr << "brindlemark: " << error << '\n';
        return kExitFailed;
    }
    if (command.verb == Command::Links) {
        // A document a cycle refuses (a sitemap declaring entities, a
        // gzip bomb) is one line here as it is one report there.
        try {
            printLinks(*page, command, harvest);
        } catch (const Failure& failure) {
            std::cerr << "brindlemark: " << page->address << ": " << failure.description() << '\n';
            return kExitFailed;
        }
    } else {
        const std::string address = page->address;
        const ArticleText read = readArticle(std::move(page->bytes), page->contentType, address,
                                             harvest.unmarkedPages == UnmarkedPages::Readable);
        // With --epub the article becomes a book instead of being printed; origin is none for a
        // file.
        if (!command.epub.empty())
            return book->write(read, address, page->origin, command.epub, settings) ? kExitDone
                                                                                    : kExitFailed;
        printArticle(read, command);
    }
    std::cout.flush();
    return kExitDone;
}

}  // namespace bm
