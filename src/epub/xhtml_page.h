#pragma once

#include <string>
#include <string_view>

namespace bm::epub {

// The start of an XHTML content document, through <body>: the title and
// language are clean text (escaped here); every page links the style sheet.
void appendXhtmlStart(std::string& out, std::string_view title, std::string_view language);

// Closes what appendXhtmlStart opened.
void appendXhtmlEnd(std::string& out);

// The book's style sheet.
std::string styleSheet();

}  // namespace bm::epub
