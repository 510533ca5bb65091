/*
 * Writes the chapter XHTML into one string, top to bottom. Small helpers write the byline, the
 * "also reported" list and the source line, and each writes nothing when its input is empty. A
 * survey of the blocks decides whether the lead image stands in for a figure, and gives
 * BlockMarkup the highest heading level in use.
 */
#include "epub/chapter_document.h"

#include "epub/block_markup.h"
#include "epub/book_facts.h"
#include "epub/language_tag.h"
#include "epub/link_target.h"
#include "epub/reader_dates.h"
#include "epub/xhtml_page.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

// UTF-8 for a middle dot, with a space on either side.
constexpr std::string_view kMiddleDot = " \xC2\xB7 ";

std::string chapterLanguage(const Article& article, std::string_view bookLanguage) {
    std::string language = singleLine(article.language);
    return isWellFormedLanguageTag(language) ? language : std::string(bookLanguage);
}

// "Jane Doe, John Roe · 13 December 2026 · The Harbour Post"; the date
// only when it reads as one, the site as the catalogue names it.
std::string bylineOf(const EpubArticle& entry, const Article& article) {
    std::string names;
    for (const std::string& byline : article.bylines) {
        const std::string name = singleLine(byline);
        // Bylines that are empty after cleaning are skipped, so no stray comma appears.
        if (name.empty()) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    std::string line = names;
    const auto append = [&line](const std::string& part) {
        if (part.empty()) return;
        // The dot goes only between parts: no names and only a site gives just the site.
        if (!line.empty()) line += kMiddleDot;
        line += part;
    };
    if (const auto date = parsePublishedDate(article.published)) append(dayMonthYear(*date));
    const std::string site = singleLine(entry.site);
    // The catalogue's site name wins; the page's own name is used only when the catalogue has
    // none.
    append(site.empty() ? singleLine(article.siteName) : site);
    return line;
}

void appendSource(std::string& out, std::string_view address) {
    const std::string shown = singleLine(address);
    if (shown.empty()) return;
    out += "<p class=\"source\">Source: ";
    appendLinkOrText(out, shown, shown);
    out += "</p>\n";
}

// "Also reported by: beta, gamma", each site linked to its article.
void appendAlsoReported(std::string& out, const std::vector<EpubLink>& copies) {
    if (copies.empty()) return;
    out += "<p class=\"also\">Also reported by: ";
    for (std::size_t at = 0; at < copies.size(); ++at) {
        if (at > 0) out += ", ";
        // siteLabel never returns empty, so a copy with no site still reads "Unnamed site".
        appendLinkOrText(out, copies[at].address, siteLabel(copies[at].site));
    }
    out += "</p>\n";
}

}  // namespace

std::string renderChapter(const EpubArticle& entry, const Article& article, std::string_view title,
                          std::string_view bookLanguage, const BookImages& images) {
    std::string out;
    appendXhtmlStart(out, title, chapterLanguage(article, bookLanguage));
    out += "<h1 dir=\"auto\">";
    appendEscaped(out, title);
    out += "</h1>\n";
    if (const std::string byline = bylineOf(entry, article); !byline.empty()) {
        out += "<p class=\"byline\" dir=\"auto\">";
        appendEscaped(out, byline);
        out += "</p>\n";
    }
    appendAlsoReported(out, entry.alsoReportedBy);
    const BlockSurvey survey = surveyBlocks(article.blocks);
    BlockMarkup markup(out, images, survey.highestHeading);
    // Without a figure of its own, the body gets the lead image above it, marked "lead".
    if (!survey.hasFigure) markup.appendImageFigure(article.leadImage, "lead");
    markup.appendBlocks(article.blocks);
    appendSource(out, entry.address);
    appendXhtmlEnd(out);
    return out;
}

}  // namespace bm::epub
