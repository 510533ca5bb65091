#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bm {

class HtmlDocument;

// The first <title> element's text as a browser shows it: character
// references decoded, blanks (space, tab, line breaks, form feed) collapsed
// to one space, trimmed. A title inside <svg>, <math> or <template> is not
// the page's; tags inside the title are dropped. Nothing when the page has
// no <title> element (an empty one gives an empty text).
std::optional<std::string> pageTitle(std::string_view utf8Page);
std::optional<std::string> pageTitle(const HtmlDocument& document);

// The language the page names for itself: the lang of its <html> element,
// else its xml:lang, else the first language of a <meta http-equiv=
// "Content-Language">, trimmed; a blank value counts as none. Empty when it
// names none.
std::string pageLanguage(const HtmlDocument& document);

// Whether the page carries the "<!-- TextStart -->" marker.
bool hasTextMarkers(std::string_view page);

// The part between "<!-- TextStart -->" and "<!-- TextEnd -->", stripped.
// Throws Failure when a marker is missing.
std::string pageBody(std::string_view page);

}  // namespace bm
