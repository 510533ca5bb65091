/*
 * Fetches each article's pages over a limited number of connections and writes the articles into
 * the book source strictly in list order, whatever order their pages arrive in. start fills one
 * slot per document and sizes the connection share. launch opens fetches inside a window that
 * begins at m_next. arrived gathers an article's pages and gives its connection back. advance then
 * writes every finished slot at the head of the list and launches more. The article keeper gets
 * the same share, and any connection given back relaunches through listen. When the last slot is
 * written, the book source is closed, also-reported lines go in and done receives the records;
 * stop cancels fetches and drops done so it never runs.
 */
#include "engine/document_phase.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>

#include "engine/also_reported.h"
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
    // A zero or negative setting still allows one connection. With 3 and m_next at 0, only slots
    // 0, 1 and 2 may be in flight.
    m_connections = static_cast<std::size_t>(std::max(1, connections));
    m_unmarked = unmarked;
    m_done = std::move(done);
    for (Document& document : documents) m_slots.push_back({std::move(document), {}, {}, {}});
    m_share.reset(m_connections);
    // Whenever a connection comes back, from an article or from the keeper, launch tries to fill
    // the window again.
    m_share.listen([this] { launch(); });
    if (m_keeper) {
        // Kept images go beside the book source; a bare file name has an empty parent folder, so
        // "." stands for the current one.
        const std::string folder =
            std::filesystem::path(m_bookSource.path()).parent_path().string();
        m_policy.run(
            [&] { m_keeper->begin(folder.empty() ? "." : folder, m_share, m_images, m_observer); });
    }
    m_policy.run([&] { m_bookSource.open(); });
    m_policy.run([&] { m_observer.statusChanged("Grabbing body of document..."); });
    launch();
    // With no documents, advance finds nothing to write and hands done an empty list at once.
    advance();
}

void DocumentPhase::launch() {
    bool readFromFeed = false;
    while (!m_stopped && m_launched < m_slots.size() && m_launched < m_next + m_connections) {
        // A slot whose text came with the feed needs no connection and counts as launched straight
        // away.
        if (readFeedText(m_launched)) {
            ++m_launched;
            readFromFeed = true;
            continue;
        }
        // The loop breaks rather than skipping ahead, so a later slot never takes a connection
        // before an earlier one still waiting.
        if (!m_share.available()) break;
        const std::size_t index = m_launched++;
        m_share.take();
        const Document& document = m_slots[index].document;
        m_observer.articleStateChanged(
            {document.address, document.site, ArticleState::Fetching, {}, 0});
        m_slots[index].pages.emplace(document.address, document.followPages);
        fetchPage(index);
    }
    // launch also runs outside advance (an image gives its connection back):
    // the texts the feed gave are written now, not at the next page's arrival.
    if (readFromFeed && !m_advancing) advance();
}

void DocumentPhase::fetchPage(std::size_t index) {
    Slot& slot = m_slots[index];
    // Every page of the article goes as the article would: its cookies, and
    // only where what led to the article may lead.
    FetchRequest request{slot.pages->pageAddress(), {}, {}};
    request.ledFrom = slot.document.ledFrom;
    request.cookies = slot.document.cookies;
    // The narration follows the document that is written next.
    slot.fetch = startPhaseFetch(
        m_transfer, m_actions, m_observer, request,
        [this, index](FetchResult result) { arrived(index, std::move(result)); },
        [this, index] { return !m_stopped && index == m_next; });
}

void DocumentPhase::arrived(std::size_t index, FetchResult result) {
    if (m_stopped) return;
    Slot& slot = m_slots[index];
    // The size is taken before the body is moved into readPage.
    const bool large = result.body.size() >= kLargePageBytes;
    ArticlePages& pages = *slot.pages;
    const std::string finalUrl = result.finalUrl;
    const std::optional<int> pageNumber =
        pages.follows() ? std::optional(pages.pageNumber()) : std::nullopt;
    ReadPage page = readPage(pages.pageAddress(), std::move(result), pageNumber);
    // take returns true while more pages of the article follow; the same slot keeps its connection
    // for the next page.
    if (pages.take(std::move(page.failure), std::move(page.text), finalUrl)) {
        if (large) malloc_trim(0);
        fetchPage(index);
        return;
    }
    slot.read = ReadPage{pages.failure(), pages.joined()};
    slot.pages.reset();
    // The connection is given back only once the whole article has been read.
    fetchEnded(slot);
    // The tree of a large page leaves the heap in pieces the allocator keeps;
    // given back now, the next large page does not stack on top of them.
    if (large) malloc_trim(0);
    advance();
}

void DocumentPhase::fetchEnded(Slot& slot) {
    // Giving only when a fetch is held keeps the share from being given back twice for one slot.
    if (!slot.fetch) return;
    slot.fetch.reset();
    m_share.give();
}

DocumentPhase::ReadPage DocumentPhase::readPage(const std::string& pageAddress, FetchResult result,
                                                std::optional<int> pageNumber) const {
    ReadPage page;
    if (result.failure) {
        page.failure = std::move(result.failure);
        return page;
    }
    // After a redirect the article is read against the address it finally came from.
    const std::string address = result.finalUrl.empty() ? pageAddress : result.finalUrl;
    // Any exception becomes this page's failure, so one bad page fails only its own article.
    try {
        page.text = readArticle(std::move(result.body), result.contentType, address,
                                m_unmarked == UnmarkedPages::Readable, pageNumber);
    } catch (const Failure& failure) {
        page.failure = failure;
    } catch (const std::exception& e) {
        page.failure = Failure(failure::kInternal, e.what());
    }
    return page;
}

void DocumentPhase::advance() {
    // The guard marks advance as running, so the launch calls inside the loop do not start advance
    // again.
    const AdvanceGuard guard(m_advancing);
    while (!m_stopped && m_next < m_slots.size() && m_slots[m_next].read) {
        Slot& slot = m_slots[m_next];
        ArticleOutcome outcome = writeRecord(slot.document, *slot.read);
        slot.read.reset();
        ++m_next;
        if (outcome.failure) ++m_failed;
        // The index counts from 1: the first document written reports 1 of total.
        outcome.index = static_cast<int>(m_next);
        outcome.total = static_cast<int>(m_slots.size());
        m_observer.articleDone(outcome);
        m_observer.articleStateChanged(articleProgress(slot.document, outcome));
        m_observer.documentDone();
        m_observer.progressChanged(static_cast<int>(m_next), static_cast<int>(m_slots.size()));
        launch();
    }
    // Nothing is handed over until every slot has been written, and never after a stop.
    if (m_stopped || m_next < m_slots.size() || !m_done) return;
    finishRecords();
    // done is moved out and cleared before it is called, so it can run only once.
    Done done = std::move(m_done);
    m_done = nullptr;
    done(std::move(m_records));
}

void DocumentPhase::finishRecords() {
    const bool closed = m_policy.run([&] { m_bookSource.close(); });
    const bool merged = std::any_of(m_records.begin(), m_records.end(),
                                    [](const BookRecord& r) { return !r.alsoReportedBy.empty(); });
    // Inserting the also-reported lines rewrites the file, so it happens only after a clean close
    // of an intact source.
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
    const auto missed = [&](const Failure& failure) {
        if (m_keeper)
            m_policy.run([&] { m_keeper->missed({}, document.address, failure.description()); });
        return fail(failure);
    };
    if (page.failure) return missed(*page.failure);
    ArticleText& article = page.text;
    // A body failure is reported, but the article still goes in with its title.
    if (article.bodyFailure) m_policy.report(*article.bodyFailure);
    if (!article.title && article.body.empty() && !article.bodyFailure) {
        // A blank chapter helps nobody.
        return missed(Failure(failure::kInvalidArgument,
                              "The page gives neither a title nor any text: " + document.address));
    }
    outcome.title = article.title.value_or("");
    if (leftOutByFilters(document, article, outcome)) return outcome;
    if (leftOutAsSameStory(document, article, outcome)) return outcome;
    BookRecord record{
        document.site,       document.address, outcome.title, article.language, 0, 0, {},
        outcome.story.sketch};
    writeLine("---");
    writeLine(record.title);
    writeLine("Subject:" + record.title);
    // bodyOffset is the book source's size before the body line; if that write fails, bodyLength
    // stays 0.
    record.bodyOffset = m_bookSource.size();
    if (writeLine(article.body)) record.bodyLength = article.body.size();
    outcome.textBytes = record.bodyLength;
    outcome.images = static_cast<int>(
        std::count_if(article.article.blocks.begin(), article.article.blocks.end(),
                      [](const Block& block) { return block.kind == BlockKind::figure; }));
    // This maps each document's index to its record's index for later same-story merges; documents
    // without a record get 0.
    m_recordOfDocument.resize(m_next + 1, 0);
    m_recordOfDocument[m_next] = m_records.size();
    m_records.push_back(std::move(record));
    if (m_keeper)
        m_policy.run([&] {
            m_keeper->keep(article.article, document.address, document.ledFrom, document.images,
                           document.cookies);
        });
    return outcome;
}

// Where the article stands once its turn to be written has come.
ArticleProgress DocumentPhase::articleProgress(const Document& document,
                                               const ArticleOutcome& outcome) {
    ArticleProgress progress{document.address, document.site, ArticleState::Done, {}, 0};
    if (outcome.failure) {
        progress.state = ArticleState::Failed;
        progress.detail = *outcome.failure;
        return progress;
    }
    if (outcome.filteredOut) {
        progress.state = ArticleState::LeftOut;
        return progress;
    }
    switch (outcome.story.fate) {
        case StoryFate::Kept:
            break;
        case StoryFate::SameAsEarlier:
            progress.state = ArticleState::SameStory;
            // Counted from 1, like the index reported in each outcome.
            progress.sameAs = static_cast<int>(outcome.story.keptDocument) + 1;
            break;
        case StoryFate::DeliveredBefore:
            progress.state = ArticleState::Skipped;
            break;
    }
    return progress;
}

bool DocumentPhase::leftOutAsSameStory(const Document& document, const ArticleText& article,
                                       ArticleOutcome& outcome) {
    // decide is asked before this document's record exists; keptDocument names an earlier
    // document, which m_recordOfDocument turns into a record.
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
    // Clearing m_done means no records are ever handed over after a stop.
    m_done = nullptr;
    for (Slot& slot : m_slots) {
        if (slot.fetch) m_transfer.cancel(*slot.fetch);
        slot.fetch.reset();
        slot.read.reset();
    }
    if (m_keeper) m_keeper->stop();
}

}  // namespace bm
