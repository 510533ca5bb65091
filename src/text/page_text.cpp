#include "text/page_text.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/failure.h"

namespace bm {
namespace {

constexpr std::string_view kTitleOpen = "<title>";
constexpr std::string_view kTitleClose = "</title>";
constexpr std::string_view kTextStart = "<!-- TextStart -->";
constexpr std::string_view kTextEnd = "<!-- TextEnd -->";

}  // namespace

std::string pageTitle(std::string_view page) {
    const std::size_t open = ascii::findIgnoringCase(page, kTitleOpen);
    if (open == std::string_view::npos) {
        throw Failure(failure::kInvalidArgument, "The page has no <title> tag");
    }
    const std::size_t start = open + kTitleOpen.size();
    const std::size_t close = ascii::findIgnoringCase(page, kTitleClose, start);
    if (close == std::string_view::npos) {
        throw Failure(failure::kInvalidArgument, "The page's title has no </title> tag");
    }
    return std::string(page.substr(start, close - start));
}

std::string pageBody(std::string_view page) {
    const std::size_t open = page.find(kTextStart);
    if (open == std::string_view::npos) {
        throw Failure(failure::kInvalidArgument, "The page has no \"<!-- TextStart -->\" marker");
    }
    const std::size_t start = open + kTextStart.size();
    const std::size_t end = page.find(kTextEnd, start);
    if (end == std::string_view::npos) {
        throw Failure(failure::kInvalidArgument,
                      "The page has no \"<!-- TextEnd -->\" marker after its start marker");
    }
    return stripTags(page.substr(start, end - start));
}

std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), ascii::lower);
    return lower;
}

}  // namespace bm
