// pageBody over any page: a Failure exactly when a marker is missing, else
// the stripped text between the markers.
#include "fuzz_checks.h"
#include "harvest/page_text.h"
#include "strip_tags_check.h"
#include "text/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    constexpr std::string_view kStart = "<!-- TextStart -->";
    constexpr std::string_view kEnd = "<!-- TextEnd -->";
    const std::string_view page = fuzz::bytesOf(data, size);
    const std::size_t start = page.find(kStart);
    // The end marker is searched for only after the whole start marker, so an end marker before or
    // overlapping the start does not count. With no start, end stays npos.
    const std::size_t end =
        start == std::string_view::npos ? start : page.find(kEnd, start + kStart.size());
    // hasTextMarkers is held to the start marker alone. A page with a start but no end still has
    // markers here, while pageBody must fail on it.
    fuzz::require(hasTextMarkers(page) == (start != std::string_view::npos),
                  "hasTextMarkers finds the start marker");
    std::string body;
    try {
        body = pageBody(page);
    } catch (const Failure&) {
        fuzz::require(end == std::string_view::npos, "pageBody fails only without a marker");
        return 0;
    }
    fuzz::require(end != std::string_view::npos, "pageBody fails without a marker");
    const std::size_t from = start + kStart.size();
    // The fragment checked is the raw text strictly between the two markers, the same bytes
    // pageBody turns into body.
    fuzz::requireTagsGone(page.substr(from, end - from), body);
    return 0;
}
