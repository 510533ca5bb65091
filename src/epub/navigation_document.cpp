#include "epub/navigation_document.h"

#include "epub/xhtml_page.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

void appendLink(std::string& out, const std::string& file, std::string_view label) {
    out += "<a href=\"";
    out += file;
    out += "\">";
    appendEscaped(out, label);
    out += "</a>";
}

void appendGroup(std::string& out, const std::vector<EpubArticle>& articles,
                 const SiteGroup& group) {
    out += "<li>";
    appendLink(out, chapterFile(group.articles.front()), group.label);
    out += "\n<ol>\n";
    for (const std::size_t index : group.articles) {
        out += "<li>";
        appendLink(out, chapterFile(index), articleLabel(articles[index]));
        out += "</li>\n";
    }
    out += "</ol>\n</li>\n";
}

}  // namespace

std::string renderNavigation(const BookFacts& facts, const std::vector<EpubArticle>& articles,
                             const std::vector<SiteGroup>& groups) {
    std::string out;
    appendXhtmlStart(out, facts.title, facts.language);
    out += "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Contents</h1>\n<ol>\n";
    // A list may not be empty: a book without articles lists its title page.
    if (groups.empty()) {
        out += "<li>";
        appendLink(out, kTitlePageFile, facts.title);
        out += "</li>\n";
    }
    for (const SiteGroup& group : groups) appendGroup(out, articles, group);
    out += "</ol>\n</nav>\n";
    appendXhtmlEnd(out);
    return out;
}

}  // namespace bm::epub
