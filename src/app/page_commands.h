#pragma once

#include <functional>
#include <optional>
#include <string>

#include "net/address_kind.h"

namespace bm {

struct ArticleText;
struct CommandLine;
struct IniSettings;

// A page as a page command reads it: its bytes and what a cycle would know
// of them.
struct CommandPage {
    std::string bytes;
    std::string contentType;
    std::string address;
    // Where its fetch began, which bounds what its images may reach; none
    // for a file.
    std::optional<AddressOrigin> origin = std::nullopt;
};

// How the page commands reach the web. Fetching needs libcurl, which the
// program does not link: the libraries it loads for the commands that name
// an address (those of the fetching and of the book commands) bring it.
class PageFetcher {
public:
    virtual ~PageFetcher() = default;
    // The page at address, fetched as a cycle fetches it; nothing, with why
    // in error, when the fetch failed.
    virtual std::optional<CommandPage> fetch(const std::string& address, std::string& error) = 0;
};

// The book of "--article FILE --epub BOOK", from the library of the book
// commands: its cover is drawn with QtGui.
struct ArticleBookParts {
    // Writes the one-article book at path, its images fetched as a cycle
    // fetches them; false, told on standard error, when it failed. Runs the
    // event loop until the book is written. ledFrom: the page's origin.
    std::function<bool(const ArticleText& read, const std::string& address,
                       const std::optional<AddressOrigin>& ledFrom, const std::string& path,
                       const IniSettings& settings)>
        write;
};

// Whether the page command ("--links", "--article", "--compare") reads a
// page from the web, which needs a fetcher.
bool pageCommandFetches(const CommandLine& line);

// "--links FILE|URL [--base URL] [--mask MASK]" and "--article FILE|URL
// [--base URL]": what a cycle would take from one index page or feed, or
// from one article page, printed on standard output; "--compare FILE|URL
// FILE|URL [--base URL]": whether a cycle takes two article pages for the
// same story, and why. An address needs fetcher, "--epub BOOK" needs book;
// without them the command fails. Returns the exit status.
int runPageCommand(const CommandLine& line, PageFetcher* fetcher = nullptr,
                   const ArticleBookParts* book = nullptr);

}  // namespace bm
