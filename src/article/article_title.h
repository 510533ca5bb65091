#pragma once

#include <string>
#include <string_view>

typedef struct _xmlNode xmlNode;

namespace bm {

// The page's headline as its <title> names it, reduced to a key
// for comparing: letters and digits in lower case, one blank between words.
// Empty when the page has no title.
std::string pageTitleKey(xmlNode* root);

// Any text reduced the same way.
std::string titleKey(std::string_view text);

// Whether a heading of the article only repeats the page's title (the book
// shows the title already): the same words, or most of them, as the title
// holds a site's name besides ("Headline | Site").
bool headingRepeatsTitle(std::string_view headingKey, std::string_view pageTitleKey);

}  // namespace bm
