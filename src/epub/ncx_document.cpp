/*
 * Writes the NCX as one string: the XML declaration and language, a head with the book's
 * identifier and tree depth, and a navMap that mirrors the navigation document. appendPointStart
 * opens a navPoint and leaves it open, so each caller closes it. A site's point closes only after
 * its nested article points. Play orders come from article indexes, so they rise in reading order.
 */
#include "epub/ncx_document.h"

#include "epub/xml_text.h"

namespace bm::epub {
namespace {

// playOrder follows the targets' reading order, and points that share a
// target share its number (a site and its first article; validators insist).
void appendPointStart(std::string& out, const std::string& id, std::size_t playOrder,
                      std::string_view label, const std::string& file) {
    out += "<navPoint id=\"" + id + "\" playOrder=\"" + std::to_string(playOrder) + "\">\n";
    out += "<navLabel><text>";
    appendEscaped(out, label);
    out += "</text></navLabel>\n<content src=\"" + file + "\"/>\n";
}

// depth is 1 for a flat map (the title page alone) and 2 when sites hold articles. The page-count
// metas are 0.
void appendHead(std::string& out, const BookFacts& facts, int depth) {
    out += "<head>\n<meta name=\"dtb:uid\" content=\"";
    // This is the same value the package document writes as dc:identifier; both come from
    // facts.identifier.
    appendEscaped(out, facts.identifier);
    out += "\"/>\n<meta name=\"dtb:depth\" content=\"" + std::to_string(depth) +
           "\"/>\n"
           "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
           "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>";
    appendEscaped(out, facts.title);
    out += "</text></docTitle>\n";
}

void appendGroup(std::string& out, const SiteGroup& group,
                 const std::vector<std::string>& chapterTitles, std::size_t groupNumber) {
    const std::size_t first = group.articles.front();
    // Groups {0,1} and {2} give site-1 order 1, article-1 order 1, article-2 order 2, site-2 order
    // 3 and article-3 order 3.
    appendPointStart(out, "site-" + std::to_string(groupNumber), first + 1, group.label,
                     chapterFile(first));
    for (const std::size_t index : group.articles) {
        // Article ids count from 1 across the whole book, not within each site.
        appendPointStart(out, "article-" + std::to_string(index + 1), index + 1,
                         chapterTitles.at(index), chapterFile(index));
        out += "</navPoint>\n";
    }
    out += "</navPoint>\n";
}

}  // namespace

std::string renderNcx(const BookFacts& facts, const std::vector<SiteGroup>& groups,
                      const std::vector<std::string>& chapterTitles, bool hasOmissions) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"";
    appendEscaped(out, facts.language);
    out += "\">\n";
    appendHead(out, facts, groups.empty() ? 1 : 2);
    out += "<navMap>\n";
    if (groups.empty()) {
        appendPointStart(out, "title-page", 1, facts.title, kTitlePageFile);
        out += "</navPoint>\n";
    }
    for (std::size_t i = 0; i < groups.size(); ++i)
        appendGroup(out, groups[i], chapterTitles, i + 1);
    if (hasOmissions) {
        // After the title page (alone in an empty book) or the last article.
        const std::size_t playOrder = groups.empty() ? 2 : chapterTitles.size() + 1;
        appendPointStart(out, "omissions", playOrder, "Not in this book", kOmissionsPageFile);
        out += "</navPoint>\n";
    }
    out += "</navMap>\n</ncx>\n";
    return out;
}

}  // namespace bm::epub
