/*
 * Reads a cookies.txt export and builds Cookie headers from it. The file is opened once, checked
 * through the open descriptor and read whole under a size cap. parse() splits the lines, unwraps
 * "#HttpOnly_" lines, skips blank and comment lines, and throws on the first line that is no
 * cookie, naming its number. headerFor() keeps the unexpired cookies whose domain, path and secure
 * flag fit the URL and joins them, longest path first.
 */
#include "net/cookie_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>

#include "net/url_host.h"
#include "text/ascii.h"
#include "text/failure.h"
#include "text/url_reference.h"

namespace bm {

namespace {

// Browsers' exports stay far below this; anything larger is no cookie file.
constexpr off_t kMaxCookieFileBytes = 4 * 1024 * 1024;
// Exports write HttpOnly cookies as a comment with this prefix; parse() strips it and reads the
// rest as a cookie line.
constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

Failure cookieFileFailure(long number, const std::string& path, const std::string& what) {
    return Failure(number, "The cookie file " + path + " " + what);
}

// The file's modes are judged on what was opened, so no rename between the
// look and the read can swap another file in.
void checkOwnerAlone(const struct stat& status, const std::string& path) {
    if (!S_ISREG(status.st_mode))
        throw cookieFileFailure(failure::kRefused, path, "is not a file.");
    // Compared with the effective user, whose rights the open used.
    if (status.st_uid != ::geteuid())
        throw cookieFileFailure(failure::kRefused, path,
                                "belongs to another user; it must be yours alone.");
    // Any group or other bit refuses the file: 0640 fails, while 0600 and 0400 pass.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw cookieFileFailure(
            failure::kRefused, path,
            "is open to other users; make it yours alone (chmod 600 " + path + ").");
    // Checked here and again while reading, as the file can grow after fstat.
    if (status.st_size > kMaxCookieFileBytes)
        throw cookieFileFailure(failure::kRefused, path, "is too large to be a cookie file.");
}

// Opened without waiting, so a named pipe given as the file cannot hold the
// cycle; it is then refused as no file.
std::string readOwnerAlone(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw cookieFileFailure(failure::kFileNotFound, path,
                                std::string("cannot be read: ") + std::strerror(errno) + ".");
    // Closes the descriptor on every way out, the throws included.
    const std::unique_ptr<const int, void (*)(const int*)> closed(
        &fd, [](const int* open) { ::close(*open); });
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw cookieFileFailure(failure::kFileIo, path,
                                std::string("cannot be read: ") + std::strerror(errno) + ".");
    checkOwnerAlone(status, path);
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw cookieFileFailure(failure::kFileIo, path,
                                    std::string("cannot be read: ") + std::strerror(errno) + ".");
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<off_t>(text.size()) > kMaxCookieFileBytes)
            throw cookieFileFailure(failure::kRefused, path, "is too large to be a cookie file.");
    }
    return text;
}

std::vector<std::string_view> tabFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        // A line without tabs gives one field; "a\t\tb" gives "a", "" and "b".
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

std::optional<bool> flagOf(std::string_view text) {
    // Case is ignored: "TRUE" and "False" both read.
    const std::string flag = ascii::toLower(text);
    if (flag == "true") return true;
    if (flag == "false") return false;
    return std::nullopt;
}

// A name or value that would break the Cookie header (or smuggle another
// header into the request) is no cookie a browser could have stored.
bool fitsHeader(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab is refused too, being below 0x20.
        return byte < 0x20 || byte == 0x7f || c == ';';
    });
}

// One cookie line (its "#HttpOnly_" taken off); nothing when it is none.
std::optional<CookieFile::Cookie> cookieOf(std::string_view line) {
    const std::vector<std::string_view> fields = tabFields(line);
    // An empty value may lose its tab in some exports.
    if (fields.size() != 7 && fields.size() != 6) return std::nullopt;
    CookieFile::Cookie cookie;
    // The fields in order: domain, subdomains flag, path, secure flag, expiry, name, value; the
    // name and value are kept untrimmed.
    std::string_view domain = ascii::trimBlanks(fields[0]);
    const std::optional<bool> subdomains = flagOf(ascii::trimBlanks(fields[1]));
    const std::optional<bool> secure = flagOf(ascii::trimBlanks(fields[3]));
    if (domain.empty() || !subdomains || !secure) return std::nullopt;
    // ".example.com" is how the exports write a domain cookie.
    cookie.includeSubdomains = *subdomains || domain.front() == '.';
    while (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
    if (domain.empty()) return std::nullopt;
    cookie.domain = ascii::toLower(domain);
    cookie.path = std::string(ascii::trimBlanks(fields[2]));
    // A missing or relative path becomes "/", which every request path holds.
    if (cookie.path.empty() || cookie.path.front() != '/') cookie.path = "/";
    cookie.secure = *secure;
    const std::string_view expiry = ascii::trimBlanks(fields[4]);
    const auto [end, error] =
        std::from_chars(expiry.data(), expiry.data() + expiry.size(), cookie.expiry);
    // The whole field must be a non-negative integer, so "12x" or "-1" refuses the line; 0 is kept
    // and headerFor() sends it as never expiring.
    if (error != std::errc() || end != expiry.data() + expiry.size() || cookie.expiry < 0)
        return std::nullopt;
    cookie.name = std::string(fields[5]);
    if (fields.size() == 7) cookie.value = std::string(fields[6]);
    // A name holding "=" could not be told from its value once written as name=value.
    if (!fitsHeader(cookie.name) || !fitsHeader(cookie.value) ||
        cookie.name.find('=') != std::string::npos)
        return std::nullopt;
    return cookie;
}

bool isAddressLiteral(std::string_view host) {
    if (!host.empty() && host.front() == '[') return true;
    return !host.empty() && std::all_of(host.begin(), host.end(),
                                        [](char c) { return ascii::isDigit(c) || c == '.'; });
}

bool domainMatches(const CookieFile::Cookie& cookie, std::string_view host) {
    if (host == cookie.domain) return true;
    if (!cookie.includeSubdomains || isAddressLiteral(host)) return false;
    return host.size() > cookie.domain.size() && host.ends_with(cookie.domain) &&
           host[host.size() - cookie.domain.size() - 1] == '.';
}

// RFC 6265's path-match: "/docs" holds "/docs", "/docs/" and "/docs/web",
// never "/docsets".
bool pathMatches(std::string_view cookiePath, std::string_view requestPath) {
    if (!requestPath.starts_with(cookiePath)) return false;
    // A cookie path ending in "/" already marks the boundary: "/docs/" holds "/docs/web".
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/';
}

}  // namespace

CookieFile CookieFile::load(const std::string& path) {
    return parse(readOwnerAlone(path), path);
}

CookieFile CookieFile::parse(std::string_view text, const std::string& source) {
    CookieFile file;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without "\n" is taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Tested before the comment check, as the prefix itself starts with "#".
        if (line.starts_with(kHttpOnlyPrefix))
            line.remove_prefix(kHttpOnlyPrefix.size());
        else if (ascii::trimBlanks(line).empty() || line.starts_with('#'))
            continue;
        std::optional<Cookie> cookie = cookieOf(line);
        // The line is not quoted: it holds a value.
        if (!cookie)
            throw cookieFileFailure(
                failure::kInvalidArgument, source,
                "is not in the cookies.txt format (line " + std::to_string(lineNumber) + ").");
        file.m_cookies.push_back(std::move(*cookie));
    }
    return file;
}

std::string CookieFile::headerFor(std::string_view url, std::int64_t now) const {
    const std::string address(url);
    const UrlReference parts = UrlReference::split(address);
    const std::string scheme = ascii::toLower(parts.scheme);
    // Any other scheme gets no cookies: the header is empty.
    if (scheme != "http" && scheme != "https") return {};
    const std::string host = ascii::toLower(hostNameOf(address));
    if (host.empty()) return {};
    const std::string_view path = parts.path.empty() ? std::string_view("/") : parts.path;
    std::vector<const Cookie*> going;
    for (const Cookie& cookie : m_cookies) {
        // Expiry 0 marks a cookie sent whatever now is; any other expiry at or before now is left
        // out.
        if (cookie.expiry != 0 && cookie.expiry <= now) continue;
        if (cookie.secure && scheme != "https") continue;
        if (domainMatches(cookie, host) && pathMatches(cookie.path, path)) going.push_back(&cookie);
    }
    // Longer paths first; stable_sort keeps the file's order among cookies whose paths are equally
    // long.
    std::stable_sort(going.begin(), going.end(), [](const Cookie* a, const Cookie* b) {
        return a->path.size() > b->path.size();
    });
    std::string header;
    for (const Cookie* cookie : going) {
        if (!header.empty()) header += "; ";
        // A cookie with an empty name goes as its value alone, with no "=".
        header += cookie->name.empty() ? cookie->value : cookie->name + "=" + cookie->value;
    }
    return header;
}

}  // namespace bm
