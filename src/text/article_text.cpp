/*
 * Defines articleText, which takes an HtmlDocument and returns a string.
 */
#include "text/article_text.h"

#include "text/html_document.h"

namespace bm {

std::string articleText(HtmlDocument& /*document*/) {
    // The document is not read; every call yields an empty string.
    return {};
}

}  // namespace bm
