// feedLinks over any page: the links of a feed are addresses as the
// harvest gives them, and a mask keeps exactly those that begin with it.
#include "fuzz_checks.h"
#include "harvest/feed_links.h"

namespace {

constexpr std::string_view kFeedUrl = "https://news.example/feeds/world.xml";
constexpr std::string_view kMask = "https://NEWS.example/2024/";
constexpr bm::CivilDate kOldest{2024, 3, 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    const std::string_view page = fuzz::bytesOf(data, size);
    const auto links = feedLinks(page, kFeedUrl, "", kOldest);
    if (!links) return 0;
    fuzz::requireLinks(*links);
    const auto masked = feedLinks(page, kFeedUrl, kMask, kOldest);
    const std::vector<std::string> expected = fuzz::linksUnder(*links, kMask);
    fuzz::require(masked && *masked == expected,
                  "the masked feed links are its links under the mask",
                  fuzz::bothLists(masked.value_or(std::vector<std::string>{}), expected));
    return 0;
}
