#pragma once

#include <string>
#include <string_view>

#include "epub/epub_writer.h"

namespace bm::epub {

// One article's XHTML document: its title as the heading, its body's
// paragraphs, and where it came from (as text, and as a link when the
// address is a web address; nothing when there is no address).
std::string renderChapter(const EpubArticle& article, std::string_view body,
                          std::string_view language);

// The address made fit for an href: only http and https addresses are
// linked (empty otherwise), with the bytes a URL may not hold
// percent-encoded so validators accept it.
std::string linkTarget(std::string_view address);

}  // namespace bm::epub
