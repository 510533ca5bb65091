#include "text/feed_links.h"

namespace bm {

std::optional<std::vector<std::string>> feedLinks(std::string_view, std::string_view,
                                                  std::string_view, const CivilDate&) {
    return std::nullopt;
}

}  // namespace bm
