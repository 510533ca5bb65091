#pragma once

#include <string>
#include <string_view>

namespace bm::epub {

// The start of an XHTML content document, through <body>: the title and
// language are clean text (escaped here); every page links the style sheet.
// bodyClass, when given, styles the page as a whole (the title page).
void appendXhtmlStart(std::string& out, std::string_view title, std::string_view language,
                      std::string_view bodyClass = {});

// Closes what appendXhtmlStart opened.
void appendXhtmlEnd(std::string& out);

// The book's style sheet, made for e-ink: serif text, sizes relative to the
// reader's chosen size, images never wider than the page.
std::string styleSheet();

}  // namespace bm::epub
