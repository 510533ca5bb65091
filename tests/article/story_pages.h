#pragma once

#include <string>

namespace bm {

// A paragraph of a news story, different for each seed, so that no two
// paragraphs of a page are alike.
std::string storyParagraph(int seed);

// The story's paragraphs first to last.
std::string storyParagraphs(int first, int last);

// The article text of a page, in the book's form.
std::string articleTextOf(const std::string& page);

}  // namespace bm
