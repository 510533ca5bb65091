// articleText over any page: UTF-8 in the book's form, paragraphs apart by
// "\r\r", no break leading or trailing.
#include "article/article_text.h"
#include "fuzz_checks.h"
#include "html/html_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    HtmlDocument document(fuzz::bytesOf(data, size));
    const std::string text = articleText(document);
    fuzz::require(fuzz::isUtf8(text), "article text is UTF-8", text);
    fuzz::require(text.find('\n') == std::string::npos, "article text breaks lines by CR only",
                  text);
    fuzz::require(text.find("\r\r\r") == std::string::npos, "no more than two breaks in a row",
                  text);
    fuzz::require(text.empty() || (text.front() != '\r' && text.back() != '\r'),
                  "no break leads or trails", text);
    return 0;
}
