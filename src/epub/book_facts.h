#pragma once

#include <string>

#include "epub/epub_writer.h"

namespace bm::epub {

// What the book's documents share, cleaned (see cleanText) and ready to be
// escaped; computed once per book so every document names the same
// identifier and time.
struct BookFacts {
    std::string title;        // never empty
    std::string language;     // a well-formed tag, "en" when the book's is not
    std::string identifier;   // "urn:uuid:" and a fresh random UUID
    std::string date;         // YYYY-MM-DD
    std::string longDate;     // as a reader says it: "Sunday, 13 December 2026"
    std::string modified;     // now, CCYY-MM-DDThh:mm:ssZ
    std::string description;  // may be empty
};

BookFacts describeBook(const EpubBook& book);

// The label of a site in the contents; never empty.
std::string siteLabel(const std::string& site);

// A random (version 4) UUID, lower-case, without the "urn:uuid:".
std::string randomUuid();

}  // namespace bm::epub
