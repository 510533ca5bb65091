#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "epub/epub_writer.h"

namespace bm::epub {

// title without a site's name after its last separator (" | ", " - ",
// " – ", " — ", " · "), when that part is one of siteNames with letter case
// and blanks ignored. Kept whole when the part after the separator is
// anything else ("Review - The Quiet Earth"), or when nothing would be
// left before it. title is clean, single-line text.
std::string withoutSiteTail(std::string_view title, const std::vector<std::string_view>& siteNames);

// The title of an article's chapter, in its heading and the contents: the
// article's headline, else the page's title, without the site's name at its
// end (the catalogue's name for the site, or the one the page gives);
// "Untitled" when neither has anything to show.
std::string chapterTitle(const EpubArticle& entry, const Article& article);

}  // namespace bm::epub
