#pragma once

#include <string>
#include <string_view>
#include <vector>

typedef struct _xmlNode xmlNode;

namespace bm {

// The longest "articleBody" string in the page's JSON-LD scripts under root
// (application/ld+json, anywhere in the page), its escapes decoded; empty when there is none.
std::string jsonLdArticleBody(xmlNode* root);

// An article body from linked data, plain text or markup, in the book's
// form.
std::string linkedDataText(std::string_view articleBody);

// The values of the string members named key in a JSON text, at any depth,
// decoded. The text is searched, not parsed: a broken script still gives
// what it holds.
std::vector<std::string> jsonStringMembers(std::string_view json, std::string_view key);

}  // namespace bm
