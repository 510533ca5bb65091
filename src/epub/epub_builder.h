#pragma once

#include <memory>

#include "engine/build_phase.h"
#include "engine/clock.h"

namespace bm {

// The EPUB road: writes the book itself from the book source, with no
// converter and no display. Articles' texts are read back from the book
// source one at a time, where the records say they lie.
class EpubBuilder final : public BuildPhase {
public:
    explicit EpubBuilder(Clock& clock) : m_clock(clock) {}

    bool needsConverter() const override { return false; }
    void build(const BookJob& job, CycleObserver& observer, Done done) override;
    // The book is written in one go: there is no later stop test.
    void stop() override {}
    void abandon() override;

    // The language of most articles, "en" when none names one.
    static std::string bookLanguage(const std::vector<BookRecord>& records);

private:
    Clock& m_clock;
    std::unique_ptr<ScheduledCall> m_call;
};

}  // namespace bm
