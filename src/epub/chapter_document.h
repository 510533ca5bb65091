#pragma once

#include <string>
#include <string_view>

#include "epub/book_images.h"
#include "epub/epub_writer.h"

namespace bm::epub {

// One article's XHTML document: its title as the h1; a line with the
// bylines, the date the page states (in a reader's words) and the site;
// the lead image when the body has no figure of its own; the body's
// blocks; and where it came from (as text, and as a link when the address
// is a web address; nothing when there is no address). The article's own
// language tag wins over the book's when it is well-formed.
std::string renderChapter(const EpubArticle& entry, const Article& article, std::string_view title,
                          std::string_view bookLanguage, const BookImages& images);

}  // namespace bm::epub
