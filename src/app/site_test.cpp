/*
 * Runs one trial of a site and reports what it gives. start fetches the index page, whose address
 * is first filled with today's date. indexArrived reads the links that the dated news mask takes
 * and fetches up to kTitles of them at once. Each articleArrived fills its own title slot.
 * m_waiting counts the fetches still out, and finish hands the report to done when that count
 * reaches zero, or at once when the index fails or gives no links. siteTestText renders the
 * finished report, and the destructor cancels any fetch ids still recorded.
 */
#include "app/site_test.h"

#include "harvest/page_reading.h"

namespace bm {

namespace {

// The book's text keeps paragraphs apart with an empty line ("\r\r").
std::string firstParagraphOf(const std::string& body) {
    // When there is no empty line, find gives npos and substr keeps the whole body. Single line
    // breaks inside the paragraph become blanks, so it prints as one line.
    const std::size_t end = body.find("\r\r");
    std::string paragraph = body.substr(0, end);
    for (char& c : paragraph)
        if (c == '\r' || c == '\n') c = ' ';
    return paragraph;
}

}  // namespace

std::string siteTestText(const SiteTestReport& report) {
    // A failed index makes the whole report one line, and no links or titles are shown.
    if (report.failure)
        return report.site + ": the index could not be had: " + *report.failure + "\n";
    const std::size_t count = report.links.size();
    // Example: one link reads "the mask takes 1 link today.", while three read "3 links".
    std::string text = report.site + ": the mask takes " + std::to_string(count) +
                       (count == 1 ? " link" : " links") + " today.\n";
    for (std::size_t i = 0; i < report.titles.size(); ++i)
        text += std::to_string(i + 1) + ". " + report.titles[i] + "\n";
    // The first title and the paragraph both come from the page at links[0]. The paragraph line is
    // left out when that page gave none or failed.
    if (!report.titles.empty()) {
        text += "\nFirst article: " + report.titles.front() + "\n";
        if (!report.firstParagraph.empty()) text += report.firstParagraph + "\n";
    }
    return text;
}

SiteTest::SiteTest(Transfer& transfer, SiteEntry site, const CivilDate& today,
                   const HarvestSettings& harvest, Done done)
    : m_transfer(transfer),
      m_site(std::move(site)),
      m_today(today),
      m_harvest(harvest),
      m_done(std::move(done)) {
    m_report.site = m_site.name;
}

SiteTest::~SiteTest() {
    for (const Transfer::FetchId id : m_fetches) m_transfer.cancel(id);
}

void SiteTest::start() {
    // Only the index fetch is out now. Its id goes into m_fetches so the destructor can cancel it.
    m_waiting = 1;
    m_fetches.push_back(
        m_transfer.start({fillDate(m_site.indexUrl, m_today), {}, {}},
                         [this](FetchResult result) { indexArrived(std::move(result)); }));
}

void SiteTest::indexArrived(FetchResult result) {
    --m_waiting;
    if (result.failure) {
        m_report.failure = result.failure->description();
        finish();
        return;
    }
    try {
        m_report.links = readIndex(result.body, result.contentType, result.finalUrl,
                                   fillDate(m_site.newsMask, m_today),
                                   daysBefore(m_today, m_harvest.oldestArticleDays))
                             .links;
    } catch (const Failure& failure) {
        m_report.failure = failure.description();
    }
    // Example: 25 links give 10 fetches and 4 links give 4. titles is presized so each page writes
    // into its own slot, whatever order the pages arrive in.
    const std::size_t wanted = std::min(kTitles, m_report.links.size());
    m_report.titles.assign(wanted, std::string());
    m_waiting = wanted;
    // With no links, no callback will ever come, so the report is sent here.
    if (wanted == 0) finish();
    for (std::size_t i = 0; i < wanted; ++i) {
        FetchRequest request{m_report.links[i], {}, {}};
        // The articles may reach only what the index could.
        request.ledFrom = result.origin;
        m_fetches.push_back(m_transfer.start(
            request, [this, i](FetchResult page) { articleArrived(i, std::move(page)); }));
    }
}

void SiteTest::articleArrived(std::size_t index, FetchResult result) {
    // index is the link's place, so titles keep link order.
    std::string& title = m_report.titles[index];
    if (result.failure) {
        title = "(failed: " + result.failure->description() + ")";
    } else {
        try {
            const ArticleText article =
                readArticle(result.body, result.contentType, result.finalUrl,
                            m_harvest.unmarkedPages == UnmarkedPages::Readable);
            title = article.title.value_or("(untitled)");
            // Only the page of the first link supplies the paragraph.
            if (index == 0) m_report.firstParagraph = firstParagraphOf(article.body);
        } catch (const Failure& failure) {
            title = "(failed: " + failure.description() + ")";
        }
    }
    // The last page to arrive, whether it failed or not, sends the report.
    if (--m_waiting == 0) finish();
}

void SiteTest::finish() {
    // Every fetch has ended, so the ids are dropped and the destructor has nothing to cancel.
    m_fetches.clear();
    if (m_done) m_done(m_report);
}

}  // namespace bm
