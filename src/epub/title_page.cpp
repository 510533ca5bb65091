/*
 * Renders the title page: the title, the date as a reader says it, a contents list by site, then a
 * pointer to the omissions page when there are omissions. Each site entry links to the chapter of
 * its first article and shows its count through countOf. The omissions pointer also uses countOf
 * for its counts of sites and articles.
 */
#include "epub/title_page.h"

#include <algorithm>

#include "epub/xhtml_page.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

constexpr std::string_view kDash = " \xE2\x80\x94 ";

void appendSites(std::string& out, const std::vector<SiteTally>& sites) {
    // With no sites, a paragraph takes the place of the list, so no empty ul is written.
    if (sites.empty()) {
        out += "<p class=\"contents\">No articles.</p>\n";
        return;
    }
    out += "<ul class=\"contents\">\n";
    for (const SiteTally& site : sites) {
        out += "<li dir=\"auto\"><a href=\"" + chapterFile(site.firstArticle) + "\">";
        appendEscaped(out, site.label);
        out += "</a>";
        out += kDash;
        out += countOf(site.count, "article");
        out += "</li>\n";
    }
    out += "</ul>\n";
}

// "Not in this book — 2 sites, 1 article"
void appendOmissionsPointer(std::string& out, const std::vector<EpubOmission>& omissions) {
    if (omissions.empty()) return;
    const auto sites = static_cast<std::size_t>(std::count_if(
        omissions.begin(), omissions.end(),
        [](const EpubOmission& omission) { return omission.kind == OmissionKind::Site; }));
    std::string counts;
    if (sites > 0) counts = countOf(sites, "site");
    // Any omission that is not a site counts as an article. Two sites and one article give "2
    // sites, 1 article"; no sites and two articles give "2 articles" with no leading comma.
    if (sites < omissions.size())
        counts += (counts.empty() ? "" : ", ") + countOf(omissions.size() - sites, "article");
    out += "<p class=\"omitted\"><a href=\"";
    out += kOmissionsPageFile;
    out += "\">Not in this book</a>";
    out += kDash;
    out += counts;
    out += "</p>\n";
}

}  // namespace

std::string countOf(std::size_t count, std::string_view thing) {
    // Only a count of exactly 1 is singular, so 0 gives "0 articles"; the plural just adds "s".
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

std::string renderTitlePage(const BookFacts& facts, const std::vector<SiteTally>& sites,
                            const std::vector<EpubOmission>& omissions) {
    std::string out;
    // "title-page" is the body class that the style sheet centers.
    appendXhtmlStart(out, facts.title, facts.language, "title-page");
    out += "<h1 class=\"book-title\" dir=\"auto\">";
    appendEscaped(out, facts.title);
    out += "</h1>\n<p class=\"book-date\">";
    appendEscaped(out, facts.longDate);
    out += "</p>\n";
    appendSites(out, sites);
    appendOmissionsPointer(out, omissions);
    appendXhtmlEnd(out);
    return out;
}

}  // namespace bm::epub
