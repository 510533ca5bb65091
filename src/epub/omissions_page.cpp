/*
 * Renders the "Not in this book" page: a heading, then one definition list per kind, sites before
 * articles. appendKind walks the whole omission list once per kind and keeps the given order
 * within each kind. It writes its heading only when an omission of that kind turns up, so a kind
 * with none leaves no empty list. Each entry's name, reason and address pass through singleLine
 * before use.
 */
#include "epub/omissions_page.h"

#include "epub/link_target.h"
#include "epub/xhtml_page.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

void appendOmission(std::string& out, const EpubOmission& omission) {
    const std::string address = singleLine(omission.address);
    std::string name = singleLine(omission.name);
    // The name falls back to the address, and to "Unnamed" when both are empty.
    if (name.empty()) name = address.empty() ? "Unnamed" : address;
    const std::string reason = singleLine(omission.reason);
    out += "<dt dir=\"auto\">";
    appendEscaped(out, name);
    out += "</dt>\n<dd dir=\"auto\">";
    appendEscaped(out, reason.empty() ? "No reason was given." : reason);
    out += "</dd>\n";
    // Skips the address line when it would repeat the name, as it does after the fallback above.
    // appendLinkOrText makes it a link only for http or https.
    if (!address.empty() && address != name) {
        out += "<dd class=\"address\">";
        appendLinkOrText(out, address, address);
        out += "</dd>\n";
    }
}

void appendKind(std::string& out, const std::vector<EpubOmission>& omissions, OmissionKind kind,
                std::string_view heading) {
    bool opened = false;
    for (const EpubOmission& omission : omissions) {
        if (omission.kind != kind) continue;
        if (!opened) {
            out += "<h2>";
            out += heading;
            out += "</h2>\n<dl class=\"omissions\">\n";
            opened = true;
        }
        appendOmission(out, omission);
    }
    if (opened) out += "</dl>\n";
}

}  // namespace

std::string renderOmissionsPage(const BookFacts& facts,
                                const std::vector<EpubOmission>& omissions) {
    std::string out;
    appendXhtmlStart(out, "Not in this book", facts.language);
    out += "<h1>Not in this book</h1>\n";
    appendKind(out, omissions, OmissionKind::Site, "Sites");
    appendKind(out, omissions, OmissionKind::Article, "Articles");
    appendXhtmlEnd(out);
    return out;
}

}  // namespace bm::epub
