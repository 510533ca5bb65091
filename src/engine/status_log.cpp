/*
 * Writes the cycle's events as text lines to an output stream, and fans each observer call out to
 * two observers. StatusLog turns each event into one message through its line builders and passes
 * it to note. note turns carriage returns into line breaks and flushes after every message;
 * transfer states are written only when verbose. ObserverPair forwards each call to its first
 * observer and then its second with the same arguments.
 */
#include "engine/status_log.h"

#include "settings/delivery_history.h"

namespace bm {

namespace {

// "[text]", built without the concatenation GCC 12 misreads (-Wrestrict).
std::string bracketed(const std::string& text) {
    std::string out(1, '[');
    out += text;
    out += ']';
    return out;
}

}  // namespace

void StatusLog::note(const std::string& text) {
    // A message's own line breaks (a carriage return alone) become lines.
    std::string line;
    line.reserve(text.size());
    // A CR before an LF is dropped and a lone CR becomes LF: "a\rb\r\nc" becomes "a\nb\nc".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            line += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            line += '\n';
        }
    }
    // Every message ends in a newline and a flush, so the log is current up to the last event.
    m_out << line << '\n' << std::flush;
}

void StatusLog::transferStateChanged(const std::string& text) {
    if (m_verbose) note(text);
}

void StatusLog::articleDone(const ArticleOutcome& outcome) {
    note(articleLine(outcome));
}

void StatusLog::indexFailed(const IndexFailure& failure) {
    note(indexFailureLine(failure));
}

void StatusLog::imageDropped(const DroppedImage& image) {
    note(imageDropLine(image));
}

void StatusLog::cycleSummary(const CycleSummary& summary) {
    note(summaryLine(summary));
}

std::string StatusLog::articleLine(const ArticleOutcome& outcome) {
    // Index 3 of 12 gives "[3/12] ".
    const std::string position =
        bracketed(std::to_string(outcome.index) + "/" + std::to_string(outcome.total)) + " ";
    // A failure is reported before the title or filters are looked at.
    if (outcome.failure) return position + "failed: " + outcome.address + ": " + *outcome.failure;
    const std::string title = outcome.title.empty() ? "(untitled)" : outcome.title;
    if (outcome.filteredOut) return position + "left out by the site's filters: " + title;
    switch (outcome.story.fate) {
        case StoryFate::Kept:
            break;
        case StoryFate::SameAsEarlier:
            // keptDocument counts from zero and is shown from one: 0 prints "[1]".
            return position + "same story as " +
                   bracketed(std::to_string(outcome.story.keptDocument + 1)) + ": " + title;
        case StoryFate::DeliveredBefore:
            return position + "skipped as delivered before: " + outcome.address +
                   " (same story as " + outcome.story.deliveredAddress + ", " +
                   isoDate(outcome.story.deliveredDate) + ")";
    }
    // Kept falls through to the plain title.
    return position + title;
}

std::string StatusLog::siteLine(const SectionOutcome& outcome) {
    std::string line = outcome.site + ": index read: " + std::to_string(outcome.links) +
                       (outcome.links == 1 ? " article" : " articles");
    const std::string tally = tallyText(outcome.tally);
    // An empty tally adds nothing, not even the separator.
    return tally.empty() ? line : line + "; " + tally;
}

std::string StatusLog::tallyText(const SiteTally& tally) {
    std::string leftOut;
    // Zero counts are left out. The first count present gets "left out: ", later ones ", ".
    const auto add = [&](int count, const char* why) {
        if (count == 0) return;
        leftOut += leftOut.empty() ? "left out: " : ", ";
        leftOut += std::to_string(count) + why;
    };
    add(tally.byLimit, " by the limit");
    add(tally.byAge, " by age");
    add(tally.byFilters, " by the filters");
    // byLimit 2 with fromFeed 5 gives "left out: 2 by the limit; 5 from the feed's text"; an
    // all-zero tally gives "".
    if (tally.fromFeed == 0) return leftOut;
    return (leftOut.empty() ? "" : leftOut + "; ") + std::to_string(tally.fromFeed) +
           " from the feed's text";
}

std::string StatusLog::indexFailureLine(const IndexFailure& failure) {
    std::string line = "index failed: " + failure.site + ": ";
    // An empty address is left out, leaving "index failed: site: reason".
    if (!failure.address.empty()) line += failure.address + ": ";
    return line + failure.reason;
}

std::string StatusLog::imageDropLine(const DroppedImage& image) {
    return "image dropped: " + image.image + " of " + image.article + ": " + image.reason;
}

std::string StatusLog::summaryLine(const CycleSummary& summary) {
    std::string sites = std::to_string(summary.sites) + " sites";
    // The failed count shows only when above zero, singular for exactly one.
    if (summary.indexesFailed > 0)
        sites += " (" + std::to_string(summary.indexesFailed) +
                 (summary.indexesFailed == 1 ? " index failed)" : " indexes failed)");
    // Near-duplicates appear only when some were merged; the skipped count is always shown, even
    // at zero.
    return "Book: " + std::to_string(summary.articles) + " articles from " + sites + "; " +
           std::to_string(summary.images) + " images; " + std::to_string(summary.failed) +
           " failed; " +
           (summary.merged > 0 ? std::to_string(summary.merged) + " near-duplicates merged; "
                               : std::string()) +
           std::to_string(summary.skipped) + " skipped as delivered before; " +
           (summary.built ? "package " + summary.package : "no package built") +
           deliveryText(summary);
}

// "; mailed to a@example.org; copied to /media/reader/news/news.epub".
std::string StatusLog::deliveryText(const CycleSummary& summary) {
    // Each delivery part appears only when set; with neither set the text is empty.
    std::string text;
    if (!summary.mailedTo.empty()) text += "; mailed to " + summary.mailedTo;
    if (!summary.copiedTo.empty()) text += "; copied to " + summary.copiedTo;
    return text;
}

// The first observer is always called before the second; if the first throws, the second is not
// called.
void ObserverPair::errorReported(const std::string& text) {
    m_first.errorReported(text);
    m_second.errorReported(text);
}

void ObserverPair::startRefused(const std::string& message, const std::string& status) {
    m_first.startRefused(message, status);
    m_second.startRefused(message, status);
}

void ObserverPair::cycleRefused(const std::string& message) {
    m_first.cycleRefused(message);
    m_second.cycleRefused(message);
}

void ObserverPair::cycleRunning(const std::string& title, const std::string& output) {
    m_first.cycleRunning(title, output);
    m_second.cycleRunning(title, output);
}

void ObserverPair::statusChanged(const std::string& text) {
    m_first.statusChanged(text);
    m_second.statusChanged(text);
}

void ObserverPair::transferStateChanged(const std::string& text) {
    m_first.transferStateChanged(text);
    m_second.transferStateChanged(text);
}

void ObserverPair::sectionsChanged(const std::vector<QueueEntry>& left) {
    m_first.sectionsChanged(left);
    m_second.sectionsChanged(left);
}

void ObserverPair::documentsAdded(const std::vector<std::string>& addresses) {
    m_first.documentsAdded(addresses);
    m_second.documentsAdded(addresses);
}

void ObserverPair::documentDone() {
    m_first.documentDone();
    m_second.documentDone();
}

void ObserverPair::progressChanged(int done, int total) {
    m_first.progressChanged(done, total);
    m_second.progressChanged(done, total);
}

void ObserverPair::articleDone(const ArticleOutcome& outcome) {
    m_first.articleDone(outcome);
    m_second.articleDone(outcome);
}

void ObserverPair::indexFailed(const IndexFailure& failure) {
    m_first.indexFailed(failure);
    m_second.indexFailed(failure);
}

void ObserverPair::articlesFound(const std::vector<ArticleProgress>& articles) {
    m_first.articlesFound(articles);
    m_second.articlesFound(articles);
}

void ObserverPair::articleStateChanged(const ArticleProgress& article) {
    m_first.articleStateChanged(article);
    m_second.articleStateChanged(article);
}

void ObserverPair::sectionSettled(const SectionOutcome& outcome) {
    m_first.sectionSettled(outcome);
    m_second.sectionSettled(outcome);
}

void ObserverPair::imageDropped(const DroppedImage& image) {
    m_first.imageDropped(image);
    m_second.imageDropped(image);
}

void ObserverPair::cycleSummary(const CycleSummary& summary) {
    m_first.cycleSummary(summary);
    m_second.cycleSummary(summary);
}

void ObserverPair::cycleFinished(CycleResult result) {
    m_first.cycleFinished(result);
    m_second.cycleFinished(result);
}

}  // namespace bm
