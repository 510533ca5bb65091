// Measures the same-story verdict on the labelled set (tests/data/same_story):
// precision, recall and the threshold's margins, exact within a cycle and as
// estimated from a history sketch, per kind of pair and over thresholds.
// Usage: bm_story_accuracy [FOLDER]
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "story/story_comparison.h"
#include "story/story_groups.h"
#include "story/story_sketch.h"
#include "labelled_pairs.h"

namespace {

// One comparison of a labelled pair. `pair` points into main's `pairs` vector, which stays
// unchanged while these scores are in use.
struct Scored {
    const bm::test::LabelledPair* pair;
    // Exact comparisons store bm::kLeastAgreeingBins here, so the bin test in countAt never turns
    // them down at its default.
    double containment;
    int agreeingBins;  // of a sketch; the exact verdict counts as all
};

// True negatives are not counted, because neither measure needs them.
struct Counts {
    int truePositive = 0;
    int falsePositive = 0;
    int falseNegative = 0;
    // An empty denominator gives 1.0. For example, a threshold at which nothing merges reports
    // precision 1.0 rather than dividing by zero.
    double precision() const {
        return truePositive + falsePositive == 0
                   ? 1.0
                   : static_cast<double>(truePositive) / (truePositive + falsePositive);
    }
    double recall() const {
        return truePositive + falseNegative == 0
                   ? 1.0
                   : static_cast<double>(truePositive) / (truePositive + falseNegative);
    }
};

Counts countAt(const std::vector<Scored>& scores, double threshold,
               int leastAgreeing = bm::kLeastAgreeingBins) {
    Counts counts;
    for (const Scored& score : scores) {
        const bool same = score.agreeingBins >= leastAgreeing && score.containment >= threshold;
        if (same && score.pair->sameStory) ++counts.truePositive;
        if (same && !score.pair->sameStory) ++counts.falsePositive;
        if (!same && score.pair->sameStory) ++counts.falseNegative;
    }
    return counts;
}

// The threshold's margins: how far the nearest pair of each label lies from
// it, among comparisons with enough agreeing bins to be merged at all.
void printMargins(const std::vector<Scored>& scores) {
    // Same-story pairs are taken whatever their bins. Different pairs are taken only if their bins
    // would let them merge, since others cannot cause a false merge.
    const Scored* lowestSame = nullptr;
    const Scored* highestDifferent = nullptr;
    for (const Scored& score : scores) {
        if (score.pair->sameStory && (!lowestSame || score.containment < lowestSame->containment))
            lowestSame = &score;
        const bool mergeable = score.agreeingBins >= bm::kLeastAgreeingBins;
        if (!score.pair->sameStory && mergeable &&
            (!highestDifferent || score.containment > highestDifferent->containment))
            highestDifferent = &score;
    }
    // A positive margin means the pair lies on the right side of the threshold. For example, with
    // threshold t, a same-story pair at t+0.08 prints +0.080, and a different pair at t+0.02
    // prints -0.020.
    std::printf("  nearest same-story pair: containment %.3f (pair %d, %s), margin %+.3f\n",
                lowestSame->containment, lowestSame->pair->number, lowestSame->pair->kind.c_str(),
                lowestSame->containment - bm::kSameStoryContainment);
    if (!highestDifferent) {
        std::printf("  no different pair agrees in enough bins to be merged\n");
        return;
    }
    std::printf("  nearest different pair:  containment %.3f (pair %d, %s), margin %+.3f\n",
                highestDifferent->containment, highestDifferent->pair->number,
                highestDifferent->pair->kind.c_str(),
                bm::kSameStoryContainment - highestDifferent->containment);
}

// For a sketch: the fewest bins a same-story pair agrees in, the most a
// different one does, against the least a merge needs.
void printBins(const std::vector<Scored>& scores) {
    // The starting values are the extremes, so a label with no pairs prints kBins for same-story
    // pairs and 0 for different ones.
    int fewestSame = bm::StorySketch::kBins;
    int mostDifferent = 0;
    for (const Scored& score : scores) {
        if (score.pair->sameStory)
            fewestSame = std::min(fewestSame, score.agreeingBins);
        else
            mostDifferent = std::max(mostDifferent, score.agreeingBins);
    }
    std::printf(
        "  agreeing bins: same-story pairs %d or more, different ones %d or fewer "
        "(a merge needs %d)\n",
        fewestSame, mostDifferent, bm::kLeastAgreeingBins);
    // Recounts at the same containment threshold for each other bin requirement from 0 to 9. The
    // configured value is skipped because report already printed it.
    for (int least = 0; least <= 9; ++least) {
        if (least == bm::kLeastAgreeingBins) continue;
        const Counts other = countAt(scores, bm::kSameStoryContainment, least);
        std::printf("  with at least %d agreeing bins instead: precision %.4f, recall %.4f\n",
                    least, other.precision(), other.recall());
    }
}

// Prefixing the label splits a kind into its same-story and different pairs. The map prints the
// groups in key order.
void printKinds(const std::vector<Scored>& scores) {
    std::map<std::string, std::vector<double>> byKind;
    for (const Scored& score : scores)
        byKind[(score.pair->sameStory ? "same " : "different ") + score.pair->kind].push_back(
            score.containment);
    for (auto& [kind, values] : byKind) {
        std::sort(values.begin(), values.end());
        // For an even count the median is the upper middle value. For example, with 4 values it is
        // values[2].
        std::printf("  %-30s %3zu pairs  containment min %.3f  median %.3f  max %.3f\n",
                    kind.c_str(), values.size(), values.front(), values[values.size() / 2],
                    values.back());
    }
}

// Prints the counts at the configured threshold, then the bins (sketched comparisons only), the
// margins, the per-kind spread, and a sweep of thresholds.
void report(const char* title, const std::vector<Scored>& scores, bool sketched) {
    const Counts counts = countAt(scores, bm::kSameStoryContainment);
    std::printf("%s: %zu comparisons\n", title, scores.size());
    std::printf(
        "  at containment >= %.2f: precision %.4f, recall %.4f (%d false merges, %d missed)\n",
        bm::kSameStoryContainment, counts.precision(), counts.recall(), counts.falsePositive,
        counts.falseNegative);
    if (sketched) printBins(scores);
    printMargins(scores);
    printKinds(scores);
    std::printf("  threshold  precision  recall\n");
    // The bound 0.751, rather than 0.75, keeps the last step: after nine additions of 0.05 the sum
    // can come out just above 0.75.
    for (double threshold = 0.30; threshold < 0.751; threshold += 0.05) {
        const Counts at = countAt(scores, threshold);
        std::printf("  %9.2f  %9.4f  %6.4f\n", threshold, at.precision(), at.recall());
    }
}

// Both texts of each pair grouped as a cycle would: does the later join the first?
void reportGrouping(const std::vector<bm::test::LabelledPair>& pairs) {
    Counts counts;
    for (const auto& pair : pairs) {
        const std::vector<bm::StorySignature> both{bm::StorySignature(pair.first),
                                                   bm::StorySignature(pair.second)};
        // Two signatures form one group exactly when groupStories merged them.
        const bool merged = bm::groupStories(both).size() == 1;
        if (merged && pair.sameStory) ++counts.truePositive;
        if (merged && !pair.sameStory) ++counts.falsePositive;
        if (!merged && pair.sameStory) ++counts.falseNegative;
    }
    std::printf("Grouping (MinHash bands, then the exact verdict): precision %.4f, recall %.4f\n",
                counts.precision(), counts.recall());
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument, the folder comes from the build's BM_SAME_STORY_DIR.
    const std::string folder = argc > 1 ? argv[1] : BM_SAME_STORY_DIR;
    const std::vector<bm::test::LabelledPair> pairs = bm::test::loadLabelledPairs(folder);
    std::vector<Scored> exact;
    std::vector<Scored> sketched;
    for (const auto& pair : pairs) {
        const bm::StorySignature first(pair.first);
        const bm::StorySignature second(pair.second);
        const bm::StoryComparison both = bm::compareStories(first, second);
        exact.push_back({&pair, both.containment, bm::kLeastAgreeingBins});
        // Each pair is estimated both ways, each text whole against the other's sketch, so
        // `sketched` holds two comparisons for every entry in `exact`.
        for (const auto& [whole, delivered] :
             {std::pair{&first, &second}, std::pair{&second, &first}}) {
            const bm::StoryComparison estimate = bm::compareStories(*whole, delivered->sketch());
            sketched.push_back({&pair, estimate.containment, estimate.agreeingBins});
        }
    }
    std::printf(
        "%zu labelled pairs (%ld same story)\n\n", pairs.size(),
        std::count_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.sameStory; }));
    // The exact report skips the bin summary, since its bins are all the fixed value set above.
    report("Within a cycle (both texts whole, exact)", exact, false);
    std::printf("\n");
    report("Across days (a whole text against a history sketch, estimated, both ways)", sketched,
           true);
    std::printf("\n");
    reportGrouping(pairs);
    return 0;
}
