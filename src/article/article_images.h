#pragma once

#include <string>
#include <string_view>

typedef struct _xmlNode xmlNode;

namespace bm {

class UrlResolver;

// The address of the image an <img> or <picture> shows once the page's
// scripts have run: lazy-loading attributes (data-src, data-lazy-src,
// data-original, data-srcset...) before src, whose value is then often a
// placeholder; of a srcset, the widest candidate; a <picture>'s <source>s
// besides its <img>. Resolved to an absolute http(s) address; "" when the
// element shows no image worth a figure (none, an inline data: picture, an
// icon or a tracking pixel by its stated size).
std::string imageAddress(const xmlNode* element, const UrlResolver& resolver);

// The best candidate of a srcset value ("a.jpg 640w, b.jpg 1280w" gives
// "b.jpg"; densities "2x" count likewise); "" for none.
std::string widestCandidate(std::string_view srcset);

}  // namespace bm
