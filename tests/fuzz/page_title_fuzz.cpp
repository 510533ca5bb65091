// pageTitle and pageLanguage over any page: valid UTF-8, blanks collapsed to
// single spaces, none at either end.
#include "fuzz_checks.h"
#include "harvest/page_text.h"
#include "html/html_document.h"

namespace {

// All four checks report under the same what message. A failure names the field and prints its
// text, but not which rule broke.
void requireCollapsed(const std::string& text, const char* what) {
    bm::fuzz::require(bm::fuzz::isUtf8(text), what, text);
    // With the two checks below, the text must be single-spaced and trimmed: " a" fails on the
    // leading space, "a\tb" on the tab and "a  b" on the double space.
    bm::fuzz::require(text.find_first_of("\t\n\f\r") == std::string::npos, what, text);
    bm::fuzz::require(text.find("  ") == std::string::npos, what, text);
    bm::fuzz::require(text.empty() || (text.front() != ' ' && text.back() != ' '), what, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const HtmlDocument document(fuzz::bytesOf(data, size));
    // A missing title passes unchecked. pageLanguage always yields a string, and it is checked
    // even when empty.
    if (const auto title = pageTitle(document))
        requireCollapsed(*title, "a title is UTF-8 with its blanks collapsed");
    requireCollapsed(pageLanguage(document), "a language is UTF-8 with its blanks collapsed");
    return 0;
}
