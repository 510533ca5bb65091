#include "page_commands.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "text/article_text.h"
#include "text/charset.h"
#include "text/feed_links.h"
#include "text/html_document.h"
#include "text/link_harvest.h"
#include "text/page_text.h"

namespace bm {

namespace {

struct PageCommand {
    std::string verb;  // "--links" or "--article"
    std::string source;
    std::string base;
    std::string mask;
};

std::optional<PageCommand> parse(int argc, const char* const* argv, std::string& error) {
    if (argc < 2) return std::nullopt;
    PageCommand command{argv[1], {}, {}, {}};
    if (command.verb != "--links" && command.verb != "--article") return std::nullopt;
    std::vector<std::string> rest(argv + 2, argv + argc);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& word = rest[i];
        const bool hasValue = i + 1 < rest.size();
        if (word == "--base" && hasValue) {
            command.base = rest[++i];
        } else if (word == "--mask" && hasValue && command.verb == "--links") {
            command.mask = rest[++i];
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

std::optional<std::string> readFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return bytes.str();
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

void printLinks(const std::string& page, const PageCommand& command) {
    // The cycle's own oldest date is not known here: every dated item counts.
    const auto links = feedLinks(page, command.base, command.mask, CivilDate{1, 1, 1});
    for (const std::string& link : links ? *links : harvestLinks(page, command.base, command.mask))
        std::cout << link << '\n';
}

void printArticle(const std::string& page) {
    HtmlDocument document(page);
    const std::string title = pageTitle(document).value_or("");
    std::string body;
    if (hasTextMarkers(page)) {
        try {
            body = pageBody(page);
        } catch (const std::exception&) {
        }
    } else {
        body = articleText(document);
    }
    std::cout << asLines(title) << "\n\n" << asLines(body) << '\n';
}

}  // namespace

std::optional<int> runPageCommand(int argc, const char* const* argv) {
    std::string error;
    const auto command = parse(argc, argv, error);
    if (!command) return std::nullopt;
    if (!error.empty()) {
        std::cerr << "brindlemark: " << error << '\n';
        return 1;
    }
    const auto bytes = readFile(command->source, error);
    if (!bytes) {
        std::cerr << "brindlemark: " << error << '\n';
        return 1;
    }
    const std::string page = decodeToUtf8(*bytes, {});
    if (command->verb == "--links")
        printLinks(page, *command);
    else
        printArticle(page);
    std::cout.flush();
    return 0;
}

}  // namespace bm
