#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct Curl_URL CURLU;

namespace bm {

// Resolves link addresses against the address of the page they stand on, as a
// browser does (RFC 3986), with libcurl's URL parser. Parses the base once.
class UrlResolver {
public:
    explicit UrlResolver(std::string_view baseUrl);
    ~UrlResolver();
    UrlResolver(const UrlResolver&) = delete;
    UrlResolver& operator=(const UrlResolver&) = delete;

    // The absolute http or https address that reference names; nothing when it
    // cannot be resolved or names another scheme. An invalid base still lets
    // absolute references through.
    std::optional<std::string> resolveHttp(std::string_view reference) const;

private:
    CURLU* m_base = nullptr;
};

}  // namespace bm
