#pragma once

#include <string>
#include <string_view>

#include "story/story_signature.h"
#include "story/story_sketch.h"

namespace bm {

enum class StoryVerdict {
    SameStory,
    DifferentStory,
    // One text has fewer than StorySignature::kLeastWords words: never merged.
    TooShort,
};

// How much two texts share: resemblance is shared shingles over all shingles
// of the two (Broder's resemblance), containment shared shingles over those
// of the smaller set (how much of the shorter text stands in the longer).
struct StoryComparison {
    double resemblance = 0.0;
    double containment = 0.0;
    StoryVerdict verdict = StoryVerdict::DifferentStory;
    // Estimated from a history sketch, not counted on two whole signatures;
    // then the number of the sketch's bins that agree.
    bool estimated = false;
    int agreeingBins = 0;

    bool sameStory() const { return verdict == StoryVerdict::SameStory; }
};

// Two texts are the same story when at least half of the shorter one's
// shingles stand in the longer one. Containment rather than resemblance, as
// a client's copy cut to half the wire text is still that story; and a
// resemblance of 1/3 or more always means a containment of 1/2 or more
// (containment >= 2R / (1 + R)), so a separate resemblance threshold would
// add nothing. The labelled set puts every same-story pair at or above 0.70
// and every different one at or below 0.37: 0.5 leaves a margin on both
// sides, also for the noise of a sketch's estimate.
inline constexpr double kSameStoryContainment = 0.5;
inline constexpr int kLeastAgreeingBins = 9;

// False only when the two MinHashes show the texts cannot be the same story:
// even the count of agreeing bins plus four standard deviations of its noise
// gives a containment below half the threshold. A cheap look at two arrays in
// cache, before compareStories walks both shingle lists: most candidate pairs
// among many articles are chance agreements in one band.
bool mayBeSameStory(const StorySignature& first, const StorySignature& second);

// Counted exactly on the two signatures' shingles: within a cycle, where both
// texts are at hand.
StoryComparison compareStories(const StorySignature& first, const StorySignature& second);

// Estimated from an article's whole signature and the sketch of one delivered
// before (across days). A merge needs kLeastAgreeingBins agreeing bins as
// well, an estimated resemblance of about 0.27: the containment of a short
// text in a long one is the estimated resemblance times the ratio of their
// sizes, and that ratio would turn the few bins a shared quote or subject
// wins by chance into a merge. With 6 bits a bin (one chance agreement in
// 64), two unrelated stories (resemblance 0.005) reach 9 of 32 bins once in
// 84 million comparisons, of resemblance 0.01 once in 13 million, of 0.03
// once in 120,000: a 30-day history of 500 articles a day checked against 500
// new ones meets about one such pair in ten days, and most of those are no
// merge by containment. The labelled set's same-story pairs agree in 9 bins
// or more; a pair of resemblance 0.4 misses 9 bins 5 times in 100, of 0.5
// 3 times in 1,000. A copy less than about half the length of the story
// delivered before is often missed across days;
// within a cycle, where the count is exact, the bands find a whole copy a
// fifth the length of the other 93 times in 100 (see bandPairs).
StoryComparison compareStories(const StorySignature& article, const StorySketch& delivered);

// A few lines on two plain texts: their words, resemblance, containment and
// the verdict with its threshold, counted exactly and as the history would
// estimate it.
std::string storyComparisonReport(std::string_view first, std::string_view second);

}  // namespace bm
