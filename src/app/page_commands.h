#pragma once

#include <functional>
#include <memory>
#include <string>

class QCoreApplication;

namespace bm {

struct ArticleText;
struct CommandLine;
struct IniSettings;
class CurlTransfer;

// The book of "--article FILE --epub BOOK": its cover is drawn with QtGui,
// which the program loads only for it (articleBookParts(), in the library
// of the book commands).
struct ArticleBookParts {
    // QtGui's application, on the offscreen platform: no display.
    std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)> application;
    // Writes the one-article book at path, its images fetched through
    // transfer as a cycle fetches them; false, told on standard error, when
    // it failed. Runs the event loop until the book is written.
    std::function<bool(const ArticleText& read, const std::string& address, const std::string& path,
                       CurlTransfer& transfer, const IniSettings& settings)>
        write;
};

// "--links FILE|URL [--base URL] [--mask MASK]" and "--article FILE|URL
// [--base URL]": what a cycle would take from one index page or feed, or
// from one article page, printed on standard output; "--compare FILE|URL
// FILE|URL [--base URL]": whether a cycle takes two article pages for the
// same story, and why. "--epub BOOK" needs book; without it the command
// fails. Returns the exit status.
int runPageCommand(const CommandLine& line, const ArticleBookParts* book = nullptr);

// "--test-site NAME": what the site of the catalogue gives today, as "Test
// Site" shows it. Returns the exit status.
int runSiteTestCommand(const CommandLine& line);

}  // namespace bm
