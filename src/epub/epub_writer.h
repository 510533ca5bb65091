#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "text/date_tokens.h"

namespace bm {

// A site's name linked to an article's address.
struct EpubLink {
    std::string site;
    std::string address;
};

// One article of the book as the navigation sees it; its body comes later,
// one article at a time, so a large book is never held in memory.
struct EpubArticle {
    std::string site;     // the name of the site it came from
    std::string address;  // where it was fetched from
    std::string title;    // may be empty
    // Other sites' articles of the same story, left out of the book; shown
    // under the headline as "Also reported by: beta, gamma".
    std::vector<EpubLink> alsoReportedBy{};
};

struct EpubBook {
    std::string title;                  // the dated book title
    CivilDate date;                     // the cycle's date
    std::string language = "en";        // a language tag
    std::string description;            // "Created on MM-DD-YYYY"
    std::vector<std::string> sites;     // the sites read, in reading order
    std::vector<EpubArticle> articles;  // in reading order
    // A file already at the book's path is replaced; else writing fails
    // rather than replace it.
    bool replaceExisting = false;
};

// The body of article `index` (in the book's plain-text form: "\r\r" between
// paragraphs, "\r" a line break; "\n" from a page's source counts as a
// blank). Asked exactly once per article, in order, while the file is being
// written, so a source may read its articles one after another from a file.
using EpubBodySource = std::function<std::string(std::size_t index)>;

// Writes book as an EPUB 3 file (with an NCX too) at path: whole or not at
// all, through a temporary file beside it that is renamed into place. Only
// one article's text is held at a time. Text is repaired where it is not
// valid UTF-8 or holds characters XML forbids; a title with nothing to show
// reads "Untitled"; a language that is no well-formed tag becomes "en".
// Throws Failure (failure::kFileIo) saying why, and naming path, when it
// cannot, also when body throws; path is then as it was before.
void writeEpub(const std::string& path, const EpubBook& book, const EpubBodySource& body);

}  // namespace bm
