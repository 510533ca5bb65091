#pragma once

#include <string>

namespace bm {

class HtmlDocument;

// The main article text of a page that carries no text markers: its
// paragraphs, headings, lists and block quotes, without navigation, menus,
// share and subscribe blocks, related-story lists, comments, bylines'
// chrome, footers, scripts and styles. Plain UTF-8 text in the book's form:
// paragraphs separated by "\r\r", line breaks inside a paragraph "\r",
// blanks collapsed, character references decoded. Empty when the page holds
// no article. May rearrange the document's tree: read anything else from it
// first. Never throws on any page content.
std::string articleText(HtmlDocument& document);

}  // namespace bm
