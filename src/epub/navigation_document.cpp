/*
 * Builds the EPUB 3 navigation document as one XHTML string: the toc list, then a hidden landmarks
 * list, between the shared page start and end. Each site becomes a list item that links to its
 * first article and holds a nested list of its articles. Article titles are looked up by article
 * index in chapterTitles. Both lists refer to pages only through the file-name helpers, so they
 * name the same files the package lists.
 */
#include "epub/navigation_document.h"

#include "epub/xhtml_page.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

// file and type are written as given; only label passes through appendEscaped. With an empty type,
// no epub:type attribute is written.
void appendLink(std::string& out, const std::string& file, std::string_view label,
                std::string_view type = {}) {
    out += "<a href=\"";
    out += file;
    if (!type.empty()) {
        out += "\" epub:type=\"";
        out += type;
    }
    out += "\">";
    appendEscaped(out, label);
    out += "</a>";
}

void appendGroup(std::string& out, const SiteGroup& group,
                 const std::vector<std::string>& chapterTitles) {
    out += "<li>";
    // Needs a non-empty articles list; the site's own link goes to its first article's chapter.
    appendLink(out, chapterFile(group.articles.front()), group.label);
    out += "\n<ol>\n";
    for (const std::size_t index : group.articles) {
        out += "<li>";
        // at() throws std::out_of_range when an index has no title.
        appendLink(out, chapterFile(index), chapterTitles.at(index));
        out += "</li>\n";
    }
    out += "</ol>\n</li>\n";
}

void appendLandmarks(std::string& out, const std::vector<SiteGroup>& groups) {
    out +=
        "<nav epub:type=\"landmarks\" id=\"landmarks\" "
        "hidden=\"hidden\">\n<h2>Landmarks</h2>\n<ol>\n<li>";
    appendLink(out, kCoverPageFile, "Cover", "cover");
    out += "</li>\n<li>";
    appendLink(out, kTitlePageFile, "Title page", "titlepage");
    out += "</li>\n";
    // The bodymatter landmark points at the first chapter, which exists only when there is at
    // least one group.
    if (!groups.empty()) {
        out += "<li>";
        appendLink(out, chapterFile(0), "Start of reading", "bodymatter");
        out += "</li>\n";
    }
    out += "</ol>\n</nav>\n";
}

}  // namespace

std::string renderNavigation(const BookFacts& facts, const std::vector<SiteGroup>& groups,
                             const std::vector<std::string>& chapterTitles, bool hasOmissions) {
    std::string out;
    appendXhtmlStart(out, facts.title, facts.language);
    // These epub:type attributes rely on the epub namespace that appendXhtmlStart declares.
    out += "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Contents</h1>\n<ol>\n";
    // A list may not be empty: a book without articles lists its title page.
    if (groups.empty()) {
        out += "<li>";
        appendLink(out, kTitlePageFile, facts.title);
        out += "</li>\n";
    }
    for (const SiteGroup& group : groups) appendGroup(out, group, chapterTitles);
    if (hasOmissions) {
        out += "<li>";
        appendLink(out, kOmissionsPageFile, "Not in this book");
        out += "</li>\n";
    }
    out += "</ol>\n</nav>\n";
    appendLandmarks(out, groups);
    appendXhtmlEnd(out);
    return out;
}

}  // namespace bm::epub
