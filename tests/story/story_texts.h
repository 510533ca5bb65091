#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bm::test {

// Made-up news prose for the story tests and benchmark: sentences of words
// drawn from a vocabulary of 20,000 with the skewed frequencies of a language
// (a few words very common), paragraphs of 60 to 120 words apart by an empty
// line. The same seed gives the same text.
std::string storyText(std::uint64_t seed, std::size_t words);

// text with about rate of its words replaced by other words, as an editor
// changes a few words; the same seed gives the same changes.
std::string withWordsChanged(const std::string& text, double rate, std::uint64_t seed);

// The paragraphs of text, apart by an empty line.
std::size_t paragraphCount(const std::string& text);
std::string paragraphOf(const std::string& text, std::size_t index);
std::string withoutParagraph(const std::string& text, std::size_t index);

// Paragraphs first .. last of one long story of 100-word paragraphs:
// stretches overlap as much as their ranges do.
std::string storyStretch(std::size_t first, std::size_t last);

}  // namespace bm::test
