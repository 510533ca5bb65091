#pragma once

#include <sys/socket.h>

#include <optional>
#include <string>
#include <string_view>

#include "net/address_kind.h"

namespace bm {

// Keeps redirects, and the links of pages and feeds, from leading a fetch
// off the web into this machine or its networks: a page on a public address
// must not reach, through this program, what only this machine can (a local
// service, a router's admin page, a cloud's metadata service). A fetch that
// began on a loopback, private or link-local address (a home server) may
// move within that kind. A fetch a page led to (an article of an index, an
// image of an article) goes on the chain of that page's fetch: it is judged
// from where that chain began, as a redirect of it would be.
//
// Directly, the address judged is the one actually connected to, so no name
// look-up can smuggle one in. Through a proxy the connected peer is the proxy
// and the proxy looks names up; then only what a redirect's address names by
// itself (an IP address, localhost) can be judged.
class RedirectGuard {
public:
    // How the fetch reaches its servers.
    struct Route {
        bool peerIsServer = true;  // false: every connection is to a proxy
        bool mayUseProxy = false;  // a proxy may carry some requests
    };

    // ledFrom: where the chain of the page that named url began; none when
    // the fetch begins a chain of its own.
    RedirectGuard(const std::string& url, Route route,
                  const std::optional<AddressOrigin>& ledFrom = std::nullopt);

    // A connection is about to be made to address for a request to url.
    bool allowsConnection(const sockaddr& address, socklen_t length, const std::string& url);
    // A request to url is about to go to the connected peer peerIp, on a new
    // connection or one kept from before.
    bool allowsRequest(std::string_view peerIp, const std::string& url);

    // The address a refused redirect led to; empty while none was refused.
    const std::string& refusedUrl() const { return m_refusedUrl; }
    // Where the chain began; none before its first request.
    std::optional<AddressOrigin> origin() const;

private:
    bool allows(AddressKind peer, const std::string& url);
    bool refuse(const std::string& url);

    Route m_route;
    bool m_begun = false;  // the first request has gone: later ones follow redirects
    AddressKind m_startPeer = AddressKind::Public;
    AddressKind m_startHost;
    std::string m_refusedUrl;
};

}  // namespace bm
