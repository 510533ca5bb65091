#pragma once

#include <cstddef>
#include <string>

#include "story/story_sketch.h"
#include "text/date_tokens.h"

namespace bm {

enum class StoryFate {
    Kept,
    // The same story as an earlier article of the cycle: left out of the
    // book, named under the kept one's headline.
    SameAsEarlier,
    // The same story as an article of an earlier book: left out.
    DeliveredBefore,
};

struct StoryDecision {
    StoryFate fate = StoryFate::Kept;
    // SameAsEarlier: the kept document (its place in book order, from 0).
    std::size_t keptDocument = 0;
    // DeliveredBefore: the article delivered before and the date of its book.
    std::string deliveredAddress;
    CivilDate deliveredDate;
    // The sketch of the article's text, for the history.
    StorySketch sketch;

    bool leftOut() const { return fate != StoryFate::Kept; }
};

}  // namespace bm
