/*
 * Turns a server setting into a host and an optional port. The form is chosen by the first
 * character and by how many colons there are: a bracket, more than one colon, or at most one
 * colon. Any text that fits no form throws a one-line Failure through refuseHostPort.
 */
#include "text/host_port.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "text/ascii.h"
#include "text/failure.h"

namespace bm {

namespace {

// Every refusal takes this path, so the message always has the same shape: the key, the text as
// typed before trimming, and the reason.
[[noreturn]] void refuseHostPort(const std::string& typed, const char* key, const char* why) {
    throw Failure(failure::kInvalidArgument,
                  std::string(key) + " \"" + typed + "\" is not host:port (" + why + ")");
}

// Colons are allowed so an IPv6 address, bracketed or bare, passes the same check as a name.
bool hostCharacter(char c) {
    return ascii::isAlnum(c) || c == '-' || c == '.' || c == ':' || c == '_';
}

}  // namespace

HostPort parseHostPort(const std::string& typed, const char* key) {
    const std::string_view text = ascii::trimBlanks(typed);
    HostPort server;
    std::string_view portText;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) refuseHostPort(typed, key, "unclosed bracket");
        // Only the text inside the brackets becomes the host: "[::1]:8080" gives host "::1" and
        // port text "8080"; "[]" goes on to be refused as having no host.
        server.host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            refuseHostPort(typed, key, "text after the address");
        if (!rest.empty()) portText = rest.substr(1);
    } else if (std::count(text.begin(), text.end(), ':') > 1) {
        server.host = std::string(text);  // an IPv6 address without a port
    } else {
        // With no colon, find returns npos, so substr takes the whole text and portText stays
        // empty.
        const std::size_t colon = text.find(':');
        server.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) portText = text.substr(colon + 1);
    }
    if (server.host.empty()) refuseHostPort(typed, key, "no host");
    if (!std::all_of(server.host.begin(), server.host.end(), hostCharacter))
        refuseHostPort(typed, key, "not a host name or address");
    // "host:" has always meant the usual port, as a host alone does.
    if (!portText.empty()) {
        int port = 0;
        const char* end = portText.data() + portText.size();
        // from_chars takes no sign or blanks, and stop must reach the end, so "80x" and "+80" are
        // refused while "080" reads as 80.
        const auto [stop, error] = std::from_chars(portText.data(), end, port);
        if (error != std::errc() || stop != end || port < 1 || port > 65535)
            refuseHostPort(typed, key, "bad port");
        server.port = port;
    }
    return server;
}

}  // namespace bm
