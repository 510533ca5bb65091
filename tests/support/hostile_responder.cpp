/*
 * Answers each request on the hostile server's routes by matching the request path in respond(),
 * checking the /good/ prefix first, then exact paths and the /drip/ prefix, and falling back to
 * 404. Well-formed answers go through sendWhole(), which adds a Content-Length and reports whether
 * the connection may carry another request. Every deliberately broken route returns false, so the
 * caller ends the connection after it. The page table for /good/ is the one piece of state shared
 * between connection threads, and it is guarded by m_mutex.
 */
#include "support/hostile_responder.h"

#include "support/gzip_bomb.h"

#include <chrono>
#include <random>
#include <string_view>

namespace bm::test {

namespace {

constexpr std::string_view goodPrefix = "/good/";
constexpr std::string_view dripPrefix = "/drip/";
constexpr std::size_t promisedLength = 100000;
constexpr std::size_t partLength = 1000;

// The head ends with the Connection header and the blank line, so each header passed in must
// already end with CRLF.
std::string head(std::string_view statusLine, std::string_view headers, bool keepAlive) {
    std::string text(statusLine);
    text += "\r\n";
    text += headers;
    text += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return text;
}

std::string lengthHeader(std::size_t length) {
    return "Content-Length: " + std::to_string(length) + "\r\n";
}

// A well-formed answer; HEAD gets the same head without the body.
bool sendWhole(ClientSocket& client, const RequestHead& request, std::string_view statusLine,
               const std::string& headers, const std::string& body) {
    // The length is always the real body size, even for HEAD, so a HEAD answer reports the same
    // length a GET would receive.
    const std::string all = headers + lengthHeader(body.size());
    const bool sent = client.send(head(statusLine, all, request.keepAlive)) &&
                      (request.method == "HEAD" || client.send(body));
    // Keep-alive holds only when every send succeeded and the client asked for it; a failed send
    // ends the connection either way.
    return sent && request.keepAlive;
}

bool notFound(ClientSocket& client, const RequestHead& request) {
    return sendWhole(client, request, "HTTP/1.1 404 Not Found",
                     "Content-Type: text/html; charset=utf-8\r\n",
                     "<!DOCTYPE html><html><head><title>Not found</title></head>"
                     "<body><p>Not found</p></body></html>\n");
}

bool redirect(ClientSocket& client, const RequestHead& request, const std::string& location) {
    return sendWhole(client, request, "HTTP/1.1 302 Found", "Location: " + location + "\r\n", "");
}

// resize pads the 30-byte prefix with 'x', or cuts it when length is smaller, so htmlFiller(0) is
// empty and /stall-head sends no body bytes at all.
std::string htmlFiller(std::size_t length) {
    std::string text = "<!DOCTYPE html><html><body><p>";
    text.resize(length, 'x');
    return text;
}

// Promises promisedLength bytes and sends only the first sentLength of them,
// in one piece with the head.
bool sendTruncatedStart(ClientSocket& client, std::size_t sentLength) {
    // The head always says close, and the result reports whether the partial answer went out, so
    // callers only reset or wait after it was sent.
    const std::string headers = "Content-Type: text/html\r\n" + lengthHeader(promisedLength);
    return client.send(head("HTTP/1.1 200 OK", headers, false) + htmlFiller(sentLength));
}

// One byte every quarter of a second: never slow enough for a stall limit,
// never done.
bool drip(ClientSocket& client) {
    const std::string headers = "Content-Type: text/html\r\n" + lengthHeader(promisedLength);
    if (!client.send(head("HTTP/1.1 200 OK", headers, false))) return false;
    // The loop ends when a pause or a send fails. At four bytes a second, the 100000 promised
    // bytes would take about 25000 s, so the body never completes within a test.
    while (client.pause(std::chrono::milliseconds(250)) && client.send("x")) {
    }
    // The body is left unfinished, so the connection can never carry another request.
    return false;
}

// The head a line every quarter of a second for three seconds, then a
// short body: slow, but never silent.
bool slowHead(ClientSocket& client) {
    if (!client.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")) return false;
    // Content-Length and the blank line come only at the end, so the head stays incomplete for 12
    // × 250 ms = 3 s.
    for (int line = 0; line < 12; ++line)
        if (!client.pause(std::chrono::milliseconds(250)) ||
            !client.send("X-Line: " + std::to_string(line) + "\r\n"))
            return false;
    const std::string body = "<p>at last</p>";
    // The send result does not matter: the head says close, so the connection ends anyway.
    client.send(lengthHeader(body.size()) + "Connection: close\r\n\r\n" + body);
    return false;
}

bool badStatus(ClientSocket& client) {
    // The body and its length are valid, so the status line is the only malformed part.
    const std::string body = htmlFiller(200);
    const std::string headers = "Content-Type: text/html\r\n" + lengthHeader(body.size());
    client.send(head("HTTP/1.1 abc Broken", headers, false) + body);
    return false;
}

bool hugeHeader(ClientSocket& client) {
    // The header value holds 1 << 20 = 1048576 bytes, and Content-Length 0 means nothing follows
    // the head.
    const std::string headers = "Content-Type: text/html\r\nX-Huge: " + std::string(1 << 20, 'a') +
                                "\r\n" + lengthHeader(0);
    client.send(head("HTTP/1.1 200 OK", headers, false));
    return false;
}

bool bomb(ClientSocket& client) {
    // Content-Length counts the compressed bytes only; the size after inflating is left for the
    // client to discover.
    const std::string& body = gzipBomb();
    const std::string headers =
        "Content-Type: text/html\r\nContent-Encoding: gzip\r\n" + lengthHeader(body.size());
    client.send(head("HTTP/1.1 200 OK", headers, false) + body);
    return false;
}

// Ten entities, each ten of the one before: a billion "lol"s in a few bytes.
std::string billionLaughsSitemap() {
    // lol0 is "lol" and each lolN holds ten references to lolN-1, so lol9 expands to 10^9 copies,
    // about 3 × 10^9 bytes.
    std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [\n<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i < 10; ++i) {
        document += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) document += "&lol" + std::to_string(i - 1) + ";";
        document += "\">\n";
    }
    // Only the loc refers to lol9, so the expansion happens only in a parser that expands
    // entities.
    return document + "]>\n<urlset><url><loc>http://127.0.0.1/&lol9;</loc></url></urlset>\n";
}

// The loc refers to a SYSTEM entity, so only a parser that resolves external entities would put a
// file's contents into the URL.
constexpr std::string_view externalEntitySitemap =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [<!ENTITY secret SYSTEM "
    "\"file:///etc/passwd\">]>\n<urlset><url><loc>http://127.0.0.1/&secret;</loc></url></urlset>\n";

// 100 MB of <url> entries, a mebibyte at a time, until the client goes.
bool hugeSitemap(ClientSocket& client) {
    std::string piece;
    // Whole entries are appended until the piece reaches 1 MiB, so it ends slightly above 1 << 20
    // bytes and holds a whole number of entries.
    while (piece.size() < (std::size_t{1} << 20))
        piece += "<url><loc>http://127.0.0.1:1/x</loc></url>\n";
    const std::string start =
        "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    const std::size_t pieces = 100;
    const std::string headers =
        "Content-Type: application/xml\r\n" + lengthHeader(start.size() + pieces * piece.size());
    if (!client.send(head("HTTP/1.1 200 OK", headers, false) + start)) return false;
    // The loop stops at the first failed send. Content-Length covers only the start and the
    // pieces, so no closing </urlset> is ever sent.
    for (std::size_t i = 0; i < pieces && client.send(piece); ++i) {
    }
    return false;
}

std::string randomBytes(std::size_t length) {
    // A fixed seed gives the same bytes on every run, so tests can compare a fetched body with
    // binaryBody().
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length, '\0');
    // Values from 0 to 255 cast to char, so NULs and bytes that are invalid as UTF-8 both occur.
    for (char& c : bytes) c = static_cast<char>(byte(generator));
    return bytes;
}

}  // namespace

// A repeated name replaces the earlier page; the name is what follows /good/ in the path.
void HostileResponder::setPage(const std::string& name, const std::string& html) {
    std::lock_guard lock(m_mutex);
    m_pages[name] = html;
}

std::optional<std::string> HostileResponder::page(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_pages.find(name);
    if (found == m_pages.end()) return std::nullopt;
    return found->second;
}

const std::string& HostileResponder::binaryBody() {
    // A function-local static is built once, on first use, and its initialisation is thread-safe.
    static const std::string body = randomBytes(64 * 1024);
    return body;
}

bool HostileResponder::good(const RequestHead& request, ClientSocket& client) {
    // For example, "/good/home" looks up "home"; respond() only calls this after the prefix check,
    // so the substr cannot go out of range.
    const auto html = page(request.path.substr(goodPrefix.size()));
    if (!html) return notFound(client, request);
    return sendWhole(client, request, "HTTP/1.1 200 OK",
                     "Content-Type: text/html; charset=utf-8\r\n", *html);
}

bool HostileResponder::endless(ClientSocket& client) {
    if (!client.send(head("HTTP/1.1 200 OK",
                          "Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n", false)))
        return false;
    // "4000" is the hexadecimal chunk size 16384, which matches the 0x4000 filler bytes. No
    // terminating zero chunk is ever sent; the loop runs until a send fails.
    const std::string chunk = "4000\r\n" + htmlFiller(0x4000) + "\r\n";
    while (client.send(chunk)) {
    }
    return false;
}

bool HostileResponder::respond(const RequestHead& request, ClientSocket& client) {
    const std::string& path = request.path;
    // rfind(prefix, 0) == 0 is a starts-with test.
    if (path.rfind(goodPrefix, 0) == 0) return good(request, client);
    if (path == "/reset") {
        // The reset comes only after the 1000 bytes were sent; if that send failed, nothing more
        // is done.
        if (sendTruncatedStart(client, partLength)) client.resetAndClose();
        return false;
    }
    if (path == "/stall" || path == "/stall-head") {
        // /stall sends 1000 body bytes and /stall-head sends none, then both hold the connection
        // until the client closes it or the server stops.
        if (sendTruncatedStart(client, path == "/stall" ? partLength : 0))
            client.waitForCloseOrStop();
        return false;
    }
    if (path == "/short") {
        // Returning false ends serve() for this connection, so the client sees an ordinary close
        // after 1000 of the 100000 promised bytes.
        sendTruncatedStart(client, partLength);
        return false;
    }
    if (path == "/endless") return endless(client);
    if (path.rfind(dripPrefix, 0) == 0) return drip(client);
    if (path == "/slow-head") return slowHead(client);
    if (path == "/bomb") return bomb(client);
    if (path == "/sitemap-laughs")
        return sendWhole(client, request, "HTTP/1.1 200 OK", "Content-Type: application/xml\r\n",
                         billionLaughsSitemap());
    if (path == "/sitemap-entity")
        return sendWhole(client, request, "HTTP/1.1 200 OK", "Content-Type: application/xml\r\n",
                         std::string(externalEntitySitemap));
    if (path == "/sitemap-huge") return hugeSitemap(client);
    // Served as the file it is, not as a content coding the transfer would undo.
    if (path == "/sitemap-bomb.xml.gz")
        return sendWhole(client, request, "HTTP/1.1 200 OK", "Content-Type: application/gzip\r\n",
                         gzipBomb());
    if (path == "/bad-status") return badStatus(client);
    if (path == "/huge-header") return hugeHeader(client);
    if (path == "/binary")
        return sendWhole(client, request, "HTTP/1.1 200 OK", "Content-Type: text/html\r\n",
                         binaryBody());
    // Each redirect carries no body and keeps the connection alive if the client asked for that,
    // so a client that follows redirects can loop on a single connection.
    if (path == "/loop") return redirect(client, request, "/loop");
    if (path == "/loop-a") return redirect(client, request, "/loop-b");
    if (path == "/loop-b") return redirect(client, request, "/loop-a");
    // These targets use schemes other than http.
    if (path == "/to-file") return redirect(client, request, "file:///etc/passwd");
    if (path == "/to-ftp") return redirect(client, request, "ftp://127.0.0.1:1/x");
    if (path == "/to-gopher") return redirect(client, request, "gopher://127.0.0.1/");
    // Every other path, including any unknown one under a known prefix, gets a 404.
    return notFound(client, request);
}

}  // namespace bm::test
