#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// The cookies of one site, read from a file in the Netscape cookies.txt
// format that browsers' export tools write: per line a domain, whether its
// subdomains share the cookie (TRUE/FALSE), a path, whether it goes over
// HTTPS only (TRUE/FALSE), its expiry (seconds since 1970; 0: a session
// cookie), its name and its value, apart by tabs. A line "#HttpOnly_" starts
// is a cookie; other lines starting with "#", and blank ones, are comments.
//
// The values are secrets (a subscriber's login): no text this class makes,
// failures included, holds one, and the file must be its owner's alone.
// What goes with a request is worked out here, for each request of a
// redirect chain, rather than by libcurl's cookie engine, so nothing a
// server sets lands in a jar shared with another site's fetches.
class CookieFile {
public:
    struct Cookie {
        std::string domain;  // lower case, without a leading "."
        bool includeSubdomains = false;
        std::string path;  // begins with "/"
        bool secure = false;
        std::int64_t expiry = 0;  // 0: a session cookie
        std::string name;
        std::string value;
    };

    // The cookies of the file at path. Throws Failure, its text naming the
    // path and never a value, when the file cannot be read, is not the
    // user's alone (another user may read or change it, or owns it), or is
    // not a cookie file.
    static CookieFile load(const std::string& path);
    // The cookies of a file's text; source names it in a failure.
    static CookieFile parse(std::string_view text, const std::string& source);

    // The Cookie header's value for a request to url at now (seconds since
    // 1970), as a browser would send it: the cookies of the url's host (its
    // domain's, for one that includes subdomains), whose path holds the
    // url's, over HTTPS only when secure, not expired; longer paths first.
    // "" when none goes.
    std::string headerFor(std::string_view url, std::int64_t now) const;

    const std::vector<Cookie>& cookies() const { return m_cookies; }

private:
    std::vector<Cookie> m_cookies;
};

}  // namespace bm
