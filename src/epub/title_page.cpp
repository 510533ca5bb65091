#include "epub/title_page.h"

#include "epub/xhtml_page.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

void appendLine(std::string& out, std::string_view element, std::string_view text) {
    out += '<';
    out += element;
    out += " dir=\"auto\">";
    appendEscaped(out, text);
    out += "</";
    out += element;
    out += ">\n";
}

}  // namespace

std::string renderTitlePage(const BookFacts& facts) {
    std::string out;
    appendXhtmlStart(out, facts.title, facts.language);
    appendLine(out, "h1", facts.title);
    appendLine(out, "p", facts.date);
    if (!facts.description.empty()) appendLine(out, "p", facts.description);
    if (!facts.sites.empty()) {
        out += "<h2>Sites</h2>\n<ul>\n";
        for (const std::string& site : facts.sites) appendLine(out, "li", site);
        out += "</ul>\n";
    }
    appendXhtmlEnd(out);
    return out;
}

}  // namespace bm::epub
