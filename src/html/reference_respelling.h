#pragma once

#include <string>
#include <string_view>

namespace bm {

// libxml2's HTML parser knows HTML 4's names only and reads numbers its own
// way: it leaves "&euro" or "&hellip" without ";" as written, keeps
// &#128; to &#159; as C1 controls, drops &#0;, surrogates and values past
// U+10FFFF (and in an attribute value all that follows them) and drops
// "&#;" whole. Returns the page with every reference in text and attribute
// values that the parser would read otherwise than HTML spelled as numeric
// references it reads right, and an "&" that starts no reference but would
// be lost as "&amp;"; script, style, comments and tags as written. Most
// pages need none of it: then the page itself comes back, else copy.
std::string_view respellReferences(std::string_view page, std::string& copy);

}  // namespace bm
