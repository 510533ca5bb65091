#pragma once

#include <memory>

#include "engine/build_phase.h"
#include "engine/clock.h"
#include "epub/book_gathering.h"
#include "net/transfer.h"

namespace bm {

// The EPUB road: writes the book itself, with no converter and no display.
// While the articles are fetched it keeps each one as read and fetches its
// images; the book is written once the last image is prepared, one article
// at a time from the spool.
class EpubBuilder final : public BuildPhase {
public:
    EpubBuilder(Clock& clock, Transfer& transfer) : m_clock(clock), m_gathering(transfer) {}

    bool needsConverter() const override { return false; }
    void build(const BookJob& job, CycleObserver& observer, Done done) override;
    // Stops the wait for images; the book, once begun, is written in one go.
    void stop() override;
    void abandon() override;
    ArticleKeeper* articleKeeper() override { return &m_gathering; }

    // The language of most articles, "en" when none names one.
    static std::string bookLanguage(const std::vector<BookRecord>& records);

private:
    void write(const BookJob& job, CycleObserver& observer);

    Clock& m_clock;
    epub::BookGathering m_gathering;
    std::unique_ptr<ScheduledCall> m_call;
    Done m_done;
};

}  // namespace bm
