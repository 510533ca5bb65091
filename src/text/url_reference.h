#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bm {

// A URI reference split into its five parts as RFC 3986 (appendix B) splits
// it, the parts viewing the text split. A part that is absent differs from one
// that is empty: "x?" has an empty query, "x" none.
struct UrlReference {
    std::string_view scheme;  // empty: a relative reference
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;

    static UrlReference split(std::string_view text);
};

// path without its "." and ".." segments (RFC 3986 5.2.4); a ".." above the
// root goes nowhere.
std::string removeDotSegments(std::string_view path);

// Where a relative path leads from basePath (RFC 3986 5.2.3, its dot segments
// not yet removed).
std::string mergePaths(bool baseHasAuthority, std::string_view basePath,
                       std::string_view relativePath);

}  // namespace bm
