/*
 * Splits the cleaned body at each CR and collapses the blanks in each line. paragraphOpen carries
 * over from one line to the next and decides whether a line with text needs a <br/> or a new <p>,
 * and whether a blank line closes a paragraph.
 */
#include "epub/body_paragraphs.h"

#include "epub/xml_text.h"

namespace bm::epub {

void appendParagraphs(std::string& out, std::string_view body) {
    const std::string clean = cleanText(body);
    const std::string_view text = clean;
    std::string line;  // reused: one allocation for the whole body
    bool paragraphOpen = false;
    std::size_t start = 0;
    // The <= also reads the part after the last CR. After that, end + 1 passes size and ends the
    // loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == std::string_view::npos) end = text.size();
        collapseBlanks(text.substr(start, end - start), line);
        if (!line.empty()) {
            out += paragraphOpen ? "<br/>\n" : "<p dir=\"auto\">";
            paragraphOpen = true;
            appendEscaped(out, line);
        } else if (paragraphOpen) {
            out += "</p>\n";
            paragraphOpen = false;
        }
        start = end + 1;
    }
    if (paragraphOpen) out += "</p>\n";
}

}  // namespace bm::epub
