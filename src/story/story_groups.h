#pragma once

#include <cstddef>
#include <vector>

#include "story/story_signature.h"

namespace bm {

// One story among a cycle's articles: the article the book keeps, the first
// in book order, and the later ones that are the same story as it.
struct StoryGroup {
    std::size_t kept = 0;
    std::vector<std::size_t> others;  // ascending
    friend bool operator==(const StoryGroup&, const StoryGroup&) = default;
};

// The stories among articles (their signatures, in book order), in the order
// of their kept article; an article like no earlier one is a group without
// others. An article joins the earliest kept article it is the same story as
// (compareStories), never one that was itself merged: what the book leaves out
// is measured against what it prints. Candidates come from the MinHash bands,
// so the time grows with the number of articles, not with its square.
std::vector<StoryGroup> groupStories(const std::vector<StorySignature>& articles);

}  // namespace bm
