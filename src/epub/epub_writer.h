#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "article/article.h"
#include "text/date_tokens.h"

namespace bm {

// A site's name linked to an article's address.
struct EpubLink {
    std::string site;
    std::string address;
};

// One article of the book as the contents see it before its text comes;
// the text comes later, one article at a time, so a large book is never
// held in memory.
struct EpubArticle {
    std::string site;     // the name of the site it came from, as the catalogue has it
    std::string address;  // where it was fetched from
    std::string title;    // the page's title, used when the article has no headline
    // Other sites' articles of the same story, left out of the book; shown
    // under the headline as "Also reported by: beta, gamma".
    std::vector<EpubLink> alsoReportedBy{};
};

// An image prepared for the book (see prepareImage); its bytes come later.
// The book names its file itself ("images/i0007.jpg").
struct EpubImage {
    std::string mediaType;  // "image/jpeg" or "image/png"; any other leaves it out
    int width = 0;
    int height = 0;
};

// Something the cycle meant to put in the book and could not.
enum class OmissionKind { Site, Article };

struct EpubOmission {
    OmissionKind kind = OmissionKind::Article;
    std::string name;     // the site's name or the article's title; may be empty
    std::string address;  // where it was to come from
    std::string reason;   // why it is not there, as the cycle reported it
};

struct EpubBook {
    std::string title;                  // the dated book title
    CivilDate date;                     // the cycle's date
    std::string language = "en";        // a language tag
    std::string description;            // "Created on MM-DD-YYYY"
    std::vector<EpubArticle> articles;  // in reading order
    std::vector<EpubImage> images;      // each stored once, whoever shows it
    // An image's source address (a figure's image, an article's lead image)
    // to its index in images. A figure whose image is not here is shown
    // without it, its caption kept. Several addresses may share an index.
    std::unordered_map<std::string, std::size_t> imageOfAddress;
    // On a last page, "Not in this book"; no such page when empty.
    std::vector<EpubOmission> omissions;
    // A file already at the book's path is replaced; else writing fails
    // rather than replace it.
    bool replaceExisting = false;
};

// Where the book's large parts come from while the file is written. Each
// source is asked at most once for each index, in increasing order (the
// images all come before the first article), so a source may read them one
// after another from a file. Whatever a source throws fails the book.
struct EpubSources {
    // The article of EpubBook::articles[index].
    std::function<Article(std::size_t index)> article;
    // The prepared bytes of EpubBook::images[index]. Bytes that are not of
    // the image's media type leave it out of the chapters.
    std::function<std::string(std::size_t index)> imageBytes;
    // The picture for the cover (the first article's lead image, in any
    // format Qt reads), or nothing; asked once, before anything else. May
    // be left empty: the cover then has no picture.
    std::function<std::string()> coverPicture;
};

// Writes book as an EPUB 3 file (with an NCX and the EPUB 2 cover meta too)
// at path: whole or not at all, through a temporary file beside it that is
// renamed into place. One article's text and one image are held at a time.
// The spine: a cover drawn for the book, the title page, one chapter per
// article, and "Not in this book" when something is. Text is repaired where
// it is not valid UTF-8 or holds characters XML forbids; a title with
// nothing to show reads "Untitled"; a language that is no well-formed tag
// becomes "en". The cover's text needs a QGuiApplication (the fonts come
// from its platform); without one the cover has its picture and rules only.
// Throws Failure (failure::kFileIo) saying why, and naming path, when it
// cannot, also when a source throws; path is then as it was before. A book
// with articles or images but no source for them is Failure(kInternal).
void writeEpub(const std::string& path, const EpubBook& book, const EpubSources& sources);

}  // namespace bm
