/*
 * Checks the mail addresses typed into settings. mailAddressList splits the text at commas, trims
 * blanks and skips empty items, while mailAddress takes the whole text as one item. Each item is
 * checked by plainAddress, and a failure throws Failure kInvalidArgument naming the setting.
 * plainAddress splits at the last '@', so the domain is everything after it.
 */
#include "net/mail_addresses.h"

#include "text/ascii.h"
#include "text/failure.h"

namespace bm {

namespace {

// Characters that would end the address inside a header or an SMTP
// command, or start a display name or a comment: never part of an address
// typed here.
bool forbidden(unsigned char c) {
    return c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' ||
           c == '(' || c == ')' || c == '\\' || c == '[' || c == ']';
}

bool plainAddress(std::string_view text) {
    const std::size_t at = text.rfind('@');
    // There must be text on both sides of the last '@': "@example.org" and "a@" both fail.
    if (at == std::string_view::npos || at == 0 || at + 1 == text.size()) return false;
    for (const char c : text)
        if (forbidden(static_cast<unsigned char>(c))) return false;
    const std::string_view domain = text.substr(at + 1);
    return domain.find('@') == std::string_view::npos && domain.front() != '.' &&
           domain.back() != '.';
}

std::string checked(std::string_view text, const char* setting) {
    if (!plainAddress(text))
        throw Failure(failure::kInvalidArgument, std::string("Not a mail address in ") + setting +
                                                     ": \"" + std::string(text) + "\"");
    return std::string(text);
}

}  // namespace

std::vector<std::string> mailAddressList(const std::string& typed, const char* setting) {
    std::vector<std::string> addresses;
    std::size_t start = 0;
    // Using <= lets the last item after the final comma be read. For example, "a@x,,b@y," yields
    // two addresses, and the empty items are skipped.
    while (start <= typed.size()) {
        std::size_t comma = typed.find(',', start);
        if (comma == std::string::npos) comma = typed.size();
        const std::string_view item =
            ascii::trimBlanks(std::string_view(typed).substr(start, comma - start));
        if (!item.empty()) addresses.push_back(checked(item, setting));
        start = comma + 1;
    }
    if (addresses.empty())
        throw Failure(failure::kInvalidArgument, std::string(setting) + " holds no mail address");
    return addresses;
}

std::string mailAddress(const std::string& typed, const char* setting) {
    const std::string_view item = ascii::trimBlanks(typed);
    if (item.empty())
        throw Failure(failure::kInvalidArgument, std::string(setting) + " holds no mail address");
    return checked(item, setting);
}

std::string domainOfAddress(const std::string& address) {
    // Relies on a checked address: with no '@', npos + 1 wraps to 0 and the whole string is
    // returned.
    return address.substr(address.rfind('@') + 1);
}

}  // namespace bm
