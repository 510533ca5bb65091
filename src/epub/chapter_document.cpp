#include "epub/chapter_document.h"

#include <cstdio>

#include "epub/body_paragraphs.h"
#include "epub/book_facts.h"
#include "epub/xhtml_page.h"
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

// text, linked to address when that is a web address.
void appendLinked(std::string& out, std::string_view text, std::string_view address) {
    const std::string target = linkTarget(singleLine(address));
    if (target.empty()) {
        appendEscaped(out, text);
        return;
    }
    out += "<a href=\"";
    appendEscaped(out, target);
    out += "\">";
    appendEscaped(out, text);
    out += "</a>";
}

void appendSource(std::string& out, std::string_view address) {
    const std::string shown = singleLine(address);
    if (shown.empty()) return;
    out += "<p class=\"source\">Source: ";
    appendLinked(out, shown, shown);
    out += "</p>\n";
}

// "Also reported by: beta, gamma", each site linked to its article.
void appendAlsoReported(std::string& out, const std::vector<EpubLink>& copies) {
    if (copies.empty()) return;
    out += "<p class=\"also\">Also reported by: ";
    for (std::size_t at = 0; at < copies.size(); ++at) {
        if (at > 0) out += ", ";
        appendLinked(out, siteLabel(copies[at].site), copies[at].address);
    }
    out += "</p>\n";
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
        const bool keep = isUrlByte(c) || (c == '%' && startsPercentEscape(address, i)) ||
                          (c == '#' && !fragmentSeen) || ((c == '[' || c == ']') && i < hostEnd);
        fragmentSeen = fragmentSeen || c == '#';
        if (keep) {
            target += c;
            continue;
        }
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        target += escape;
    }
    return target;
}

std::string renderChapter(const EpubArticle& article, std::string_view body,
                          std::string_view language) {
    const std::string title = articleLabel(article);
    std::string out;
    out.reserve(body.size() + body.size() / 8 + 1024);
    appendXhtmlStart(out, title, language);
    out += "<h1 dir=\"auto\">";
    appendEscaped(out, title);
    out += "</h1>\n";
    appendAlsoReported(out, article.alsoReportedBy);
    appendParagraphs(out, body);
    appendSource(out, article.address);
    appendXhtmlEnd(out);
    return out;
}

}  // namespace bm::epub
