#include "net/url_host.h"

#include <optional>

#include "text/url_authority.h"
#include "text/url_reference.h"

namespace bm {

namespace {

std::optional<UrlAuthority> authorityOf(const std::string& url) {
    const UrlReference parts = UrlReference::split(url);
    if (!parts.authority) return std::nullopt;
    return UrlAuthority::read(*parts.authority);
}

}  // namespace

std::string hostOf(const std::string& url) {
    const std::optional<UrlAuthority> authority = authorityOf(url);
    if (!authority) return {};
    return authority->port.empty() ? authority->host : authority->host + ":" + authority->port;
}

std::string hostNameOf(const std::string& url) {
    const std::optional<UrlAuthority> authority = authorityOf(url);
    return authority ? authority->host : std::string();
}

}  // namespace bm
