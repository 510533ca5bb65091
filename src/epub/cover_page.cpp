/*
 * Builds the cover page's XHTML, a cover section holding only the drawn cover image, with the
 * title and long date as its alternative text.
 */
#include "epub/cover_page.h"

#include "epub/contents_outline.h"
#include "epub/xhtml_page.h"
#include "epub/xml_text.h"

namespace bm::epub {

std::string renderCoverPage(const BookFacts& facts) {
    std::string out;
    appendXhtmlStart(out, facts.title, facts.language, "cover");
    out += "<section epub:type=\"cover\">\n<img src=\"";
    out += kCoverImageFile;
    out += "\" alt=\"";
    // Escaped, so quotes or ampersands in a title cannot break the alt attribute.
    appendEscaped(out, facts.title + " \xE2\x80\x94 " + facts.longDate);
    out += "\"/>\n</section>\n";
    appendXhtmlEnd(out);
    return out;
}

}  // namespace bm::epub
