#pragma once

#include <string>
#include <string_view>

namespace bm::epub {

// Appends an article body, in the book's plain-text form, as XHTML
// paragraphs (<p dir="auto">, so right-to-left text sets its own
// direction). A CR ends a line (a LF after it, like any LF, is only a
// blank); a line with nothing but blanks ends the paragraph, so "\r\r" and
// "\r\n\r\n" part paragraphs while a lone "\r" or "\r\n" is a <br/> inside
// one. Blanks collapse; no paragraph is empty. The text is cleaned (see
// cleanText) and escaped.
void appendParagraphs(std::string& out, std::string_view body);

}  // namespace bm::epub
