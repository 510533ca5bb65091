#include "text/link_harvest.h"

#include "text/ascii.h"
#include "text/entities.h"
#include "text/url_resolver.h"

namespace bm {
namespace {

struct AttributeValue {
    std::string_view text;
    std::size_t end = 0;  // position after the value (and its closing quote)
    bool complete = false;
};

// The attribute value that starts at pos: quoted in double or single quotes,
// or unquoted up to the next blank or ">". Blanks before it are skipped.
AttributeValue readValue(std::string_view page, std::size_t pos) {
    while (pos < page.size() && ascii::isBlank(page[pos])) ++pos;
    AttributeValue value;
    if (pos < page.size() && (page[pos] == '"' || page[pos] == '\'')) {
        const std::size_t close = page.find(page[pos], pos + 1);
        if (close == std::string_view::npos) return value;
        value.text = page.substr(pos + 1, close - pos - 1);
        value.end = close + 1;
    } else {
        std::size_t end = pos;
        while (end < page.size() && !ascii::isBlank(page[end]) && page[end] != '>') ++end;
        value.text = page.substr(pos, end - pos);
        value.end = end;
    }
    value.complete = true;
    return value;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && ascii::isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && ascii::isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// An attribute value as a browser reads it: character references decoded
// ("&amp;" in a query is a plain "&"), tabs and line breaks inside dropped.
std::string attributeText(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == '&') {
            const std::size_t used = decodeReference(raw, i, text);
            if (used > 0) {
                i += used;
                continue;
            }
        }
        if (c != '\t' && c != '\n' && c != '\r') text += c;
        ++i;
    }
    return text;
}

}  // namespace

std::vector<std::string> harvestLinks(std::string_view page, std::string_view pageUrl,
                                      std::string_view mask) {
    constexpr std::string_view opener = "a href=";
    std::vector<std::string> links;
    const UrlResolver resolver(pageUrl);
    const bool acceptAll = mask.empty() || mask == "discard";
    std::size_t pos = 0;
    while ((pos = ascii::findIgnoringCase(page, opener, pos)) != std::string_view::npos) {
        const AttributeValue value = readValue(page, pos + opener.size());
        // An opening quote without a partner: nothing after it can be read
        // reliably, so the harvest ends with what it has.
        if (!value.complete) break;
        pos = value.end;
        const std::string text = attributeText(value.text);
        auto address = resolver.resolveHttp(trimBlanks(text));
        if (address && (acceptAll || ascii::startsWithIgnoringCase(*address, mask))) {
            links.push_back(std::move(*address));
        }
    }
    return links;
}

}  // namespace bm
