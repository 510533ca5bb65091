#include "net/redirect_guard.h"

#include "net/url_host.h"

namespace bm {

namespace {

// Only a kind that stays inside the machine or its networks needs guarding,
// and only when the fetch did not begin there.
bool leadsInward(AddressKind kind, AddressKind start) {
    return kind != AddressKind::Public && kind != start;
}

}  // namespace

RedirectGuard::RedirectGuard(const std::string& url, Route route,
                             const std::optional<AddressOrigin>& ledFrom)
    : m_route(route), m_startHost(hostKindOf(hostNameOf(url)).value_or(AddressKind::Public)) {
    if (!ledFrom) return;
    // Even the first connection is judged, as a redirect's would be.
    m_begun = true;
    m_startPeer = ledFrom->peer;
    m_startHost = ledFrom->named;
}

std::optional<AddressOrigin> RedirectGuard::origin() const {
    if (!m_begun) return std::nullopt;
    return AddressOrigin{m_startPeer, m_startHost};
}

bool RedirectGuard::allowsConnection(const sockaddr& address, socklen_t length,
                                     const std::string& url) {
    // The connections of the first request make the start.
    if (!m_begun) return true;
    return allows(addressKindOf(address, length), url);
}

bool RedirectGuard::allowsRequest(std::string_view peerIp, const std::string& url) {
    const AddressKind peer = addressKindOfText(peerIp).value_or(AddressKind::Public);
    if (!m_begun) {
        m_begun = true;
        m_startPeer = peer;
        return true;
    }
    return allows(peer, url);
}

bool RedirectGuard::allows(AddressKind peer, const std::string& url) {
    if (!m_refusedUrl.empty()) return false;
    if (m_route.peerIsServer && leadsInward(peer, m_startPeer)) return refuse(url);
    if (m_route.mayUseProxy || !m_route.peerIsServer) {
        const std::optional<AddressKind> named = hostKindOf(hostNameOf(url));
        if (named && leadsInward(*named, m_startHost)) return refuse(url);
    }
    return true;
}

bool RedirectGuard::refuse(const std::string& url) {
    m_refusedUrl = url.empty() ? "(unknown address)" : url;
    return false;
}

}  // namespace bm
