#include "engine/document_phase.h"

#include <malloc.h>

#include <algorithm>

#include "engine/phase_fetch.h"
#include "harvest/page_reading.h"

namespace bm {

namespace {

// Pages from here up leave enough freed heap behind to be worth returning.
constexpr std::size_t kLargePageBytes = std::size_t{4} * 1024 * 1024;

}  // namespace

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
        const Document& document = m_slots[index].document;
        m_observer.articleStateChanged(
            {document.address, document.site, ArticleState::Fetching, {}, 0});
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
    const bool large = result.body.size() >= kLargePageBytes;
    slot.read = readPage(slot.document, std::move(result));
    // The tree of a large page leaves the heap in pieces the allocator keeps;
    // given back now, the next large page does not stack on top of them.
    if (large) malloc_trim(0);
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
        const std::optional<std::string> failure = writeRecord(slot.document, *slot.read);
        slot.read.reset();
        ++m_next;
        if (failure) ++m_failed;
        ArticleOutcome outcome{static_cast<int>(m_next), static_cast<int>(m_slots.size()),
                               slot.document.address,
                               failure ? std::string() : m_records.back().title, failure};
        if (!failure) outcome.textBytes = m_records.back().bodyLength;
        m_observer.articleDone(outcome);
        m_observer.articleStateChanged({slot.document.address, slot.document.site,
                                        failure ? ArticleState::Failed : ArticleState::Done,
                                        failure.value_or(std::string()), 0});
        m_observer.documentDone();
        m_observer.progressChanged(static_cast<int>(m_next), static_cast<int>(m_slots.size()));
        launch();
    }
    if (m_stopped || m_next < m_slots.size() || !m_done) return;
    m_policy.run([&] { m_bookSource.close(); });
    Done done = std::move(m_done);
    m_done = nullptr;
    done(std::move(m_records));
}

// A document that cannot be had gets no record, so no record ever repeats
// another document's text.
std::optional<std::string> DocumentPhase::writeRecord(const Document& document, ReadPage& page) {
    const auto fail = [this](const Failure& failure) {
        m_policy.report(failure);
        return failure.description();
    };
    if (page.failure) return fail(*page.failure);
    ArticleText& article = page.text;
    if (article.bodyFailure) m_policy.report(*article.bodyFailure);
    if (!article.title && article.body.empty() && !article.bodyFailure) {
        // A blank chapter helps nobody.
        return fail(Failure(failure::kInvalidArgument,
                            "The page gives neither a title nor any text: " + document.address));
    }
    BookRecord record{
        document.site, document.address, article.title.value_or(""), article.language, 0, 0};
    writeLine("---");
    writeLine(record.title);
    writeLine("Subject:" + record.title);
    record.bodyOffset = m_bookSource.size();
    if (writeLine(article.body)) record.bodyLength = article.body.size();
    m_records.push_back(std::move(record));
    return std::nullopt;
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
