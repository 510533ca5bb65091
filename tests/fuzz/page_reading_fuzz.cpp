// The engine's page reading over any response (the input's first line is
// the Content-Type header): an article's texts are UTF-8 and an index's
// links are addresses as the harvest gives them.
#include "fuzz_checks.h"
#include "harvest/page_reading.h"

namespace {

constexpr std::string_view kPageUrl = "https://news.example/world/index.html";
constexpr bm::CivilDate kOldest{2024, 3, 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const auto [contentType, bytes] = fuzz::splitFirstLine(fuzz::bytesOf(data, size));
    const ArticleText article = readArticle(std::string(bytes), contentType, kPageUrl, true);
    const std::string& body = article.body;
    if (article.title)
        fuzz::require(fuzz::isUtf8(*article.title), "a title is UTF-8", *article.title);
    fuzz::require(fuzz::isUtf8(body), "an article's body is UTF-8", body);
    fuzz::require(fuzz::isUtf8(article.language), "a language is UTF-8", article.language);
    fuzz::require(!article.bodyFailure || body.empty(), "a failed body is empty");
    fuzz::require(!article.bodyFailure || article.article.blocks.empty(),
                  "a failed body gives no blocks");

    const IndexLinks index = readIndex(bytes, contentType, kPageUrl, "", kOldest);
    fuzz::requireLinks(index.links);
    fuzz::require(!index.notFound || index.links.empty(), "a page not found gives no links");
    return 0;
}
