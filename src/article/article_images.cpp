#include "article/article_images.h"

#include <libxml/tree.h>

#include <cstdlib>

#include "article/article_elements.h"
#include "html/html_document.h"
#include "text/ascii.h"
#include "text/url_resolver.h"

namespace bm {

namespace {

// An image stated at most this many pixels wide or high is an icon, a
// spacer or a tracking pixel, not a picture of the story.
constexpr long kLargestIconSide = 48;

// Where lazy loaders keep the real address, most specific first; src comes
// last, as it then holds a placeholder.
constexpr std::string_view kSourceAttributes[] = {
    "data-src", "data-lazy-src",   "data-original", "data-lazy",
    "data-url", "data-hi-res-src", "data-full-src", "src"};
constexpr std::string_view kSetAttributes[] = {"data-srcset", "data-lazy-srcset", "srcset"};

// A candidate's weight: its width descriptor ("640w"), or its density
// ("2x") as a small one, 1x when it states none.
double candidateWeight(std::string_view descriptor) {
    descriptor = ascii::trimBlanks(descriptor);
    if (descriptor.empty()) return 1;
    const std::string number(descriptor.substr(0, descriptor.size() - 1));
    const double value = std::strtod(number.c_str(), nullptr);
    if (descriptor.back() == 'w') return value;
    if (descriptor.back() == 'x') return value;
    return 1;
}

bool isIcon(const xmlNode* image) {
    for (const std::string_view name : {"width", "height"}) {
        const std::string_view value = attributeView(image, name);
        if (value.empty()) continue;
        const std::string digits(value);
        char* end = nullptr;
        const long side = std::strtol(digits.c_str(), &end, 10);
        if (end != digits.c_str() && side <= kLargestIconSide) return true;
    }
    return false;
}

bool isInlineData(std::string_view address) {
    return address.size() >= 5 &&
           (address.substr(0, 5) == "data:" || address.substr(0, 5) == "DATA:");
}

// The address an element names, lazy attributes first.
std::string elementImage(const xmlNode* element, const UrlResolver& resolver) {
    for (const std::string_view name : kSetAttributes) {
        const std::string best = widestCandidate(attributeView(element, name));
        if (best.empty() || isInlineData(best)) continue;
        if (auto address = resolver.resolveHttp(best)) return *address;
    }
    for (const std::string_view name : kSourceAttributes) {
        const std::string_view value = ascii::trimBlanks(attributeView(element, name));
        if (value.empty() || isInlineData(value)) continue;
        if (auto address = resolver.resolveHttp(value)) return *address;
    }
    return {};
}

}  // namespace

std::string widestCandidate(std::string_view srcset) {
    std::string best;
    double bestWeight = -1;
    std::size_t at = 0;
    while (at < srcset.size()) {
        while (at < srcset.size() && (ascii::isBlank(srcset[at]) || srcset[at] == ',')) ++at;
        std::size_t end = at;
        while (end < srcset.size() && !ascii::isBlank(srcset[end])) ++end;
        std::string_view address = srcset.substr(at, end - at);
        // An address may hold commas; one at its end parts candidates.
        bool commaEnded = false;
        while (!address.empty() && address.back() == ',') {
            address.remove_suffix(1);
            commaEnded = true;
        }
        std::size_t next = end;
        std::string_view descriptor;
        if (!commaEnded) {
            next = srcset.find(',', end);
            if (next == std::string_view::npos) next = srcset.size();
            descriptor = srcset.substr(end, next - end);
        }
        const double weight = candidateWeight(descriptor);
        if (!address.empty() && weight > bestWeight) {
            best = std::string(address);
            bestWeight = weight;
        }
        at = next;
    }
    return best;
}

std::string imageAddress(const xmlNode* element, const UrlResolver& resolver) {
    const std::string_view name = elementName(element);
    if (name == "img") return isIcon(element) ? std::string() : elementImage(element, resolver);
    if (name != "picture") return {};
    // The <img> holds the format every reader knows; the sources serve when
    // it holds only a placeholder.
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (elementName(child) != "img") continue;
        if (isIcon(child)) return {};
        std::string address = elementImage(child, resolver);
        if (!address.empty()) return address;
    }
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (elementName(child) != "source") continue;
        std::string address = elementImage(child, resolver);
        if (!address.empty()) return address;
    }
    return {};
}

}  // namespace bm
