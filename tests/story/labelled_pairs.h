#pragma once

#include <string>
#include <vector>

namespace bm::test {

// A pair of the labelled set in tests/data/same_story: two plain texts and
// whether they are the same story.
struct LabelledPair {
    int number = 0;
    bool sameStory = false;
    std::string kind;  // how the pair was made: "words-changed", "shared-quote", ...
    std::string first;
    std::string second;
};

// The pairs of the set in folder (sources.txt and pairs.txt), their texts
// rebuilt from the sources. Throws std::runtime_error on a file it cannot read.
std::vector<LabelledPair> loadLabelledPairs(const std::string& folder);

}  // namespace bm::test
