#include "engine/document_phase.h"

#include <algorithm>

#include "engine/also_reported.h"
#include "engine/phase_fetch.h"
#include "harvest/page_reading.h"

namespace bm {

DocumentPhase::DocumentPhase(Transfer& transfer, CycleObserver& observer, ErrorPolicy& policy,
                             SerialActions& actions, BookSource& bookSource)
    : m_transfer(transfer),
      m_observer(observer),
      m_policy(policy),
      m_actions(actions),
      m_bookSource(bookSource) {}

DocumentPhase::~DocumentPhase() {
    stop();
}

void DocumentPhase::start(std::vector<Document> documents, int connections, UnmarkedPages unmarked,
                          Done done) {
    m_connections = static_cast<std::size_t>(std::max(1, connections));
    m_unmarked = unmarked;
    m_done = std::move(done);
    for (Document& document : documents) m_slots.push_back({std::move(document), {}, {}});
    m_policy.run([&] { m_bookSource.open(); });
    m_policy.run([&] { m_observer.statusChanged("Grabbing body of document..."); });
    launch();
    advance();
}

void DocumentPhase::launch() {
    while (!m_stopped && m_launched < m_slots.size() && m_launched < m_next + m_connections) {
        const std::size_t index = m_launched++;
        // The narration follows the document that is written next.
        m_slots[index].fetch = startPhaseFetch(
            m_transfer, m_actions, m_observer, {m_slots[index].document.address, {}, {}},
            [this, index](FetchResult result) { arrived(index, std::move(result)); },
            [this, index] { return !m_stopped && index == m_next; });
    }
}

void DocumentPhase::arrived(std::size_t index, FetchResult result) {
    if (m_stopped) return;
    Slot& slot = m_slots[index];
    slot.fetch.reset();
    slot.read = readPage(slot.document, std::move(result));
    advance();
}

DocumentPhase::ReadPage DocumentPhase::readPage(const Document& document,
                                                FetchResult result) const {
    ReadPage page;
    if (result.failure) {
        page.failure = std::move(result.failure);
        return page;
    }
    const std::string address = result.finalUrl.empty() ? document.address : result.finalUrl;
    try {
        page.text = readArticle(std::move(result.body), result.contentType, address,
                                m_unmarked == UnmarkedPages::Readable);
    } catch (const Failure& failure) {
        page.failure = failure;
    } catch (const std::exception& e) {
        page.failure = Failure(failure::kInternal, e.what());
    }
    return page;
}

void DocumentPhase::advance() {
    while (!m_stopped && m_next < m_slots.size() && m_slots[m_next].read) {
        Slot& slot = m_slots[m_next];
        ArticleOutcome outcome = writeRecord(slot.document, *slot.read);
        slot.read.reset();
        ++m_next;
        if (outcome.failure) ++m_failed;
        outcome.index = static_cast<int>(m_next);
        outcome.total = static_cast<int>(m_slots.size());
        m_observer.articleDone(outcome);
        m_observer.documentDone();
        m_observer.progressChanged(static_cast<int>(m_next), static_cast<int>(m_slots.size()));
        launch();
    }
    if (m_stopped || m_next < m_slots.size() || !m_done) return;
    finishRecords();
    Done done = std::move(m_done);
    m_done = nullptr;
    done(std::move(m_records));
}

void DocumentPhase::finishRecords() {
    const bool closed = m_policy.run([&] { m_bookSource.close(); });
    const bool merged = std::any_of(m_records.begin(), m_records.end(),
                                    [](const BookRecord& r) { return !r.alsoReportedBy.empty(); });
    if (closed && merged && m_bookSource.intact())
        m_policy.run([&] { insertAlsoReportedLines(m_bookSource.path(), m_records); });
}

// A document that cannot be had gets no record, so no record ever repeats
// another document's text.
ArticleOutcome DocumentPhase::writeRecord(const Document& document, ReadPage& page) {
    ArticleOutcome outcome;
    outcome.address = document.address;
    const auto fail = [&](const Failure& failure) {
        m_policy.report(failure);
        outcome.failure = failure.description();
        return outcome;
    };
    if (page.failure) return fail(*page.failure);
    ArticleText& article = page.text;
    if (article.bodyFailure) m_policy.report(*article.bodyFailure);
    if (!article.title && article.body.empty() && !article.bodyFailure) {
        // A blank chapter helps nobody.
        return fail(Failure(failure::kInvalidArgument,
                            "The page gives neither a title nor any text: " + document.address));
    }
    outcome.title = article.title.value_or("");
    if (leftOutAsSameStory(document, article, outcome)) return outcome;
    BookRecord record{
        document.site,       document.address, outcome.title, article.language, 0, 0, {},
        outcome.story.sketch};
    writeLine("---");
    writeLine(record.title);
    writeLine("Subject:" + record.title);
    record.bodyOffset = m_bookSource.size();
    if (writeLine(article.body)) record.bodyLength = article.body.size();
    m_recordOfDocument.resize(m_next + 1, 0);
    m_recordOfDocument[m_next] = m_records.size();
    m_records.push_back(std::move(record));
    return outcome;
}

bool DocumentPhase::leftOutAsSameStory(const Document& document, const ArticleText& article,
                                       ArticleOutcome& outcome) {
    outcome.story = m_stories.decide(m_next, article.body);
    if (outcome.story.fate == StoryFate::SameAsEarlier)
        m_records[m_recordOfDocument[outcome.story.keptDocument]].alsoReportedBy.push_back(
            {document.site, document.address});
    return outcome.story.leftOut();
}

bool DocumentPhase::writeLine(const std::string& text) {
    return m_policy.run([&] { m_bookSource.writeLine(text); });
}

void DocumentPhase::stop() {
    m_stopped = true;
    m_done = nullptr;
    for (Slot& slot : m_slots) {
        if (slot.fetch) m_transfer.cancel(*slot.fetch);
        slot.fetch.reset();
        slot.read.reset();
    }
}

}  // namespace bm
