/*
 * Turns an address into an href value by keeping URL-safe bytes and percent-encoding every other
 * byte. It wraps the shown text in a link only when that yields a target. linkTarget returns empty
 * for anything not http or https, and appendLinkOrText takes that empty result as its signal to
 * write plain text.
 */
#include "epub/link_target.h"

#include <cstdio>

#include "epub/xml_text.h"
#include "text/ascii.h"

namespace bm::epub {
namespace {

bool isUrlByte(char c) {
    constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/?";
    return ascii::isAlnum(c) || allowed.find(c) != std::string_view::npos;
}

bool startsPercentEscape(std::string_view text, std::size_t pos) {
    return pos + 2 < text.size() && ascii::isHexDigit(text[pos + 1]) &&
           ascii::isHexDigit(text[pos + 2]);
}

}  // namespace

std::string linkTarget(std::string_view address) {
    if (!ascii::startsWithIgnoringCase(address, "http://") &&
        !ascii::startsWithIgnoringCase(address, "https://"))
        return {};
    // Brackets belong to an IPv6 host only.
    const std::size_t hostEnd = address.find_first_of("/?#", address.find("://") + 3);
    std::string target;
    bool fragmentSeen = false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        // A '%' is kept only before two hex digits ("%2F"); a lone one becomes "%25". Only the
        // first '#' is kept; any later '#' becomes "%23".
        const bool keep = isUrlByte(c) || (c == '%' && startsPercentEscape(address, i)) ||
                          (c == '#' && !fragmentSeen) || ((c == '[' || c == ']') && i < hostEnd);
        fragmentSeen = fragmentSeen || c == '#';
        if (keep) {
            target += c;
            continue;
        }
        char escape[4];
        // The cast stops bytes above 0x7F from printing as negative numbers. A space gives "%20",
        // and the buffer holds "%XX" plus its terminator.
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        target += escape;
    }
    return target;
}

void appendLinkOrText(std::string& out, std::string_view address, std::string_view shown) {
    const std::string target = linkTarget(singleLine(address));
    if (target.empty()) {
        appendEscaped(out, shown);
        return;
    }
    out += "<a href=\"";
    // The target still passes through appendEscaped, just as shown does.
    appendEscaped(out, target);
    out += "\">";
    appendEscaped(out, shown);
    out += "</a>";
}

}  // namespace bm::epub
