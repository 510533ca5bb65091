/*
 * Compares two stories in one of two ways and turns the containment into a verdict. The exact way
 * walks the sorted shingle lists of two whole signatures. The estimated way counts agreeing bins
 * between a signature and a stored sketch. mayBeSameStory reads only the two MinHash arrays, so it
 * is meant to run before the exact compareStories to drop pairs that cannot pass.
 * storyComparisonReport runs both comparisons on two plain texts and prints their results side by
 * side.
 */
#include "story/story_comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bm {

namespace {

// Two sketch bins agree by chance with this probability when their shingles
// differ: 6 bits are kept of each.
constexpr double kChanceAgreement = 1.0 / StorySketch::kValues;

// Merge walk over two ascending lists; each step advances the smaller side, or both on a match.
// For example, {1,3,5} and {3,4,5} give 2. The count is right only because shingles() holds each
// id once.
std::size_t sharedCount(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t shared = 0;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            ++shared;
            ++i;
            ++j;
        }
    }
    return shared;
}

// The threshold is inclusive: a containment of exactly 0.5 is the same story.
StoryVerdict verdictOf(double containment) {
    return containment >= kSameStoryContainment ? StoryVerdict::SameStory
                                                : StoryVerdict::DifferentStory;
}

std::string verdictText(StoryVerdict verdict) {
    switch (verdict) {
        case StoryVerdict::SameStory:
            return "same story";
        case StoryVerdict::DifferentStory:
            return "different stories";
        // TooShort leaves the switch, so its longer text below names the word limit.
        case StoryVerdict::TooShort:
            break;
    }
    return "different stories (a text of fewer than " +
           std::to_string(StorySignature::kLeastWords) + " words is never merged)";
}

}  // namespace

bool mayBeSameStory(const StorySignature& first, const StorySignature& second) {
    constexpr double kNoiseDeviations = 4.0;
    const auto& mine = first.minHash();
    const auto& theirs = second.minHash();
    int agreeing = 0;
    for (std::size_t bin = 0; bin < mine.size(); ++bin) agreeing += mine[bin] == theirs[bin];
    // The bound uses at least one deviation of noise, so even zero agreeing bins gives a margin of
    // 4 bins. For example, 2 of 128 bins agree: upper = 2 + 4 * 1.414 = 7.66, R <= 0.060, and for
    // equal sizes the containment bound 2R / (1 + R) = 0.113 falls below 0.25, so the result is
    // false.
    const double upper = agreeing + kNoiseDeviations * std::sqrt(std::max(agreeing, 1));
    const double resemblance = std::min(1.0, upper / static_cast<double>(mine.size()));
    const double a = static_cast<double>(first.shingles().size());
    const double b = static_cast<double>(second.shingles().size());
    // With no shingles on one side there is nothing to estimate, so the pair is passed on to
    // compareStories to decide.
    if (a == 0 || b == 0) return true;
    // shared = R (a + b) / (1 + R), of the smaller set.
    const double containment = resemblance * (a + b) / (1 + resemblance) / std::min(a, b);
    return containment >= kSameStoryContainment / 2;
}

StoryComparison compareStories(const StorySignature& first, const StorySignature& second) {
    StoryComparison comparison;
    const std::size_t a = first.shingles().size();
    const std::size_t b = second.shingles().size();
    // If either list is empty, both measures stay 0.
    if (a > 0 && b > 0) {
        const double shared = static_cast<double>(sharedCount(first.shingles(), second.shingles()));
        // The union is a + b - shared. For example, a = 100, b = 200 and shared = 60 give R = 60 /
        // 240 = 0.25 and containment 60 / 100 = 0.6, so the verdict is same story.
        comparison.resemblance = shared / static_cast<double>(a + b - shared);
        comparison.containment = shared / static_cast<double>(std::min(a, b));
    }
    // A text that is too short overrides any containment, but both measures are still filled in
    // for the report.
    comparison.verdict = first.tooShort() || second.tooShort() ? StoryVerdict::TooShort
                                                               : verdictOf(comparison.containment);
    return comparison;
}

// The share of agreeing bins, less chance agreements, estimates resemblance
// (b-bit MinHash, Li and König 2010); with both set sizes it gives the shared
// count, hence containment.
StoryComparison compareStories(const StorySignature& article, const StorySketch& delivered) {
    StoryComparison comparison;
    comparison.estimated = true;
    const auto& mine = article.sketch().values();
    const auto& theirs = delivered.values();
    // A reference, so the count is stored in the result as it is taken.
    int& agreeing = comparison.agreeingBins;
    for (std::size_t bin = 0; bin < StorySketch::kBins; ++bin) agreeing += mine[bin] == theirs[bin];
    const double share = static_cast<double>(agreeing) / StorySketch::kBins;
    // Bins agree with probability R + (1 - R) / 64; this solves that for R and clamps at 0. For
    // example, 9 of 32 bins give share 0.281 and R = (0.281 - 0.0156) / 0.984 = 0.27.
    const double resemblance = std::max(0.0, (share - kChanceAgreement) / (1 - kChanceAgreement));
    const double a = static_cast<double>(article.shingles().size());
    // This is the count decoded from the log scale, so it is approximate; it is 0 for a sketch
    // that is too short.
    const double b = delivered.shingleCount();
    if (a > 0 && b > 0) {
        const double shared = resemblance * (a + b) / (1 + resemblance);
        comparison.resemblance = resemblance;
        // The estimate can exceed the smaller set, so the containment is capped at 1.
        comparison.containment = std::min(1.0, shared / std::min(a, b));
    }
    if (article.tooShort() || delivered.tooShort())
        comparison.verdict = StoryVerdict::TooShort;
    else if (agreeing >= kLeastAgreeingBins)
        comparison.verdict = verdictOf(comparison.containment);
    return comparison;
}

std::string storyComparisonReport(std::string_view first, std::string_view second) {
    const StorySignature a(first);
    const StorySignature b(second);
    const StoryComparison exact = compareStories(a, b);
    // Only the second text is reduced to a sketch, so swapping the two texts can change this line
    // of the report.
    const StoryComparison sketched = compareStories(a, b.sketch());
    // snprintf writes at most 639 characters and a terminating null into this buffer.
    char text[640];
    std::snprintf(text, sizeof text,
                  "Words: %zu and %zu (shingles of %zu words: %zu and %zu)\n"
                  "Resemblance: %.3f (shared shingles / all shingles)\n"
                  "Containment: %.3f (shared shingles / shingles of the shorter text)\n"
                  "Verdict: %s (same story at containment >= %.2f)\n"
                  "From the history's sketch: resemblance %.3f, containment %.3f, %d of %zu bins "
                  "agree (a merge needs %d): %s\n",
                  a.wordCount(), b.wordCount(), StorySignature::kShingleWords, a.shingles().size(),
                  b.shingles().size(), exact.resemblance, exact.containment,
                  verdictText(exact.verdict).c_str(), kSameStoryContainment, sketched.resemblance,
                  sketched.containment, sketched.agreeingBins, StorySketch::kBins,
                  kLeastAgreeingBins, verdictText(sketched.verdict).c_str());
    return text;
}

}  // namespace bm
