// harvestLinks over any page, both ways of reading it: by a scan without a
// tree and from a parsed document. They must agree, and a mask must keep
// exactly the links that begin with it.
#include "fuzz_checks.h"
#include "harvest/link_harvest.h"
#include "html/html_document.h"

namespace {

constexpr std::string_view kPageUrl = "https://news.example/world/index.html?page=2";
constexpr std::string_view kMask = "HTTPS://News.Example/world/";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const std::string_view page = fuzz::bytesOf(data, size);
    const std::vector<std::string> scanned = harvestLinks(page, kPageUrl, "");
    fuzz::requireLinks(scanned);

    const HtmlDocument document(page);
    const std::vector<std::string> masked = harvestLinks(document, kPageUrl, kMask);
    fuzz::requireLinks(masked);
    const std::vector<std::string> expected = fuzz::linksUnder(scanned, kMask);
    fuzz::require(masked == expected, "the tree's masked links are the scan's links under the mask",
                  fuzz::bothLists(masked, expected));
    return 0;
}
