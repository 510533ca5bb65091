#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/article_keeper.h"
#include "engine/article_pages.h"
#include "engine/book_source.h"
#include "engine/build_phase.h"
#include "engine/connection_share.h"
#include "engine/cycle_inputs.h"
#include "engine/cycle_observer.h"
#include "engine/error_policy.h"
#include "engine/serial_actions.h"
#include "engine/story_merge.h"
#include "harvest/page_reading.h"
#include "net/transfer.h"

namespace bm {

// Fetches the articles, several at once, and writes their records into the
// book source in the order of the list, as fetching them one after the
// other would. A page that arrives early waits for the ones before it; no
// more pages are under way or waiting than fetches are allowed at once.
class DocumentPhase {
public:
    using Done = std::function<void(std::vector<BookRecord>)>;

    DocumentPhase(Transfer& transfer, CycleObserver& observer, ErrorPolicy& policy,
                  SerialActions& actions, BookSource& bookSource);
    ~DocumentPhase();
    DocumentPhase(const DocumentPhase&) = delete;
    DocumentPhase& operator=(const DocumentPhase&) = delete;

    // done comes once the last record is written and the book source closed.
    void start(std::vector<Document> documents, int connections, UnmarkedPages unmarked, Done done);
    // Ends every fetch; no record is written after it and done never comes.
    void stop();
    // The next cycles' articles also go to keeper (none: to the book source
    // only); it fetches within the same Connections limit.
    void keepArticlesWith(ArticleKeeper* keeper, const ImageSettings& images) {
        m_keeper = keeper;
        m_images = images;
    }

    // Documents that gave no record.
    int failed() const { return m_failed; }

    // How the next start tells stories apart; without it every article is kept.
    void mergeStories(StoryMerge stories) { m_stories = std::move(stories); }
    // Articles left out as the same story as another (merged), or as one an
    // earlier book delivered (skipped).
    const StoryMerge& stories() const { return m_stories; }

private:
    // A page read as soon as it arrived, so its bytes and tree are freed at
    // once; it waits for its turn in book order in this smaller form.
    struct ReadPage {
        std::optional<Failure> failure;  // the fetch or the reading failed
        ArticleText text;
    };
    struct Slot {
        Document document;
        std::optional<Transfer::FetchId> fetch;
        std::optional<ReadPage> read;
        // The article's pages read so far, while its fetches go on.
        std::optional<ArticlePages> pages;
    };

    // Sets a flag for as long as it lives, so nothing advances within advance.
    class AdvanceGuard {
    public:
        explicit AdvanceGuard(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
        ~AdvanceGuard() { m_flag = m_was; }
        AdvanceGuard(const AdvanceGuard&) = delete;
        AdvanceGuard& operator=(const AdvanceGuard&) = delete;

    private:
        bool& m_flag;
        bool m_was;
    };

    void launch();
    // The document's text from its feed item, with no fetch; false when it
    // has none and its page is to be fetched (document_phase_choices.cpp).
    bool readFeedText(std::size_t index);
    // Its site's Include or Exclude leaves the article out by its page's title.
    bool leftOutByFilters(const Document& document, const ArticleText& article,
                          ArticleOutcome& outcome) const;
    // Fetches the page of the slot's article under way; the article keeps
    // its one connection while it goes from page to page.
    void fetchPage(std::size_t index);
    void arrived(std::size_t index, FetchResult result);
    ReadPage readPage(const std::string& pageAddress, FetchResult result,
                      std::optional<int> pageNumber) const;
    void advance();
    // What became of the document (its index and total left to the caller).
    ArticleOutcome writeRecord(const Document& document, ReadPage& page);
    // An article whose story the book already holds gets no record.
    static ArticleProgress articleProgress(const Document& document, const ArticleOutcome& outcome);
    bool leftOutAsSameStory(const Document& document, const ArticleText& article,
                            ArticleOutcome& outcome);
    void finishRecords();
    bool writeLine(const std::string& text);
    void fetchEnded(Slot& slot);

    Transfer& m_transfer;
    CycleObserver& m_observer;
    ErrorPolicy& m_policy;
    SerialActions& m_actions;
    BookSource& m_bookSource;

    std::vector<Slot> m_slots;
    std::size_t m_next = 0;      // the next record to write
    std::size_t m_launched = 0;  // the next document to fetch
    std::size_t m_connections = 1;
    ConnectionShare m_share;
    ArticleKeeper* m_keeper = nullptr;
    ImageSettings m_images;
    UnmarkedPages m_unmarked = UnmarkedPages::Readable;
    std::vector<BookRecord> m_records;
    // The record of each document kept so far, by its place in book order.
    std::vector<std::size_t> m_recordOfDocument;
    StoryMerge m_stories;
    int m_failed = 0;
    Done m_done;
    bool m_stopped = false;
    bool m_advancing = false;
};

}  // namespace bm
