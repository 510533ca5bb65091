/*
 * Generates repeatable made-up news prose, and edits of it, for the story tests. A splitmix64
 * generator, seeded per call, drives every choice. drawWord picks words from an invented
 * 20,000-word vocabulary with Zipf weights, and storyText assembles them into capitalised
 * sentences and paragraphs. withWordsChanged swaps words at a given rate. The vocabulary and the
 * weights are built once in function-local statics that every call shares, and the paragraph
 * helpers split and rejoin text on blank lines.
 */
#include "story_texts.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace bm::test {

namespace {

constexpr std::size_t kVocabulary = 20000;

// splitmix64: the same numbers on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits and divides by 2^53, giving a value in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

private:
    std::uint64_t m_state;
};

// Word r spells r in base 20 with a syllable a digit: the common words are short.
const std::vector<std::string>& vocabulary() {
    static const std::vector<std::string> words = [] {
        static const char* const syllables[] = {"ka",  "lo", "mi",  "ren", "to",  "sa",  "vel",
                                                "dor", "e",  "an",  "is",  "qua", "pri", "ult",
                                                "ne",  "bo", "str", "gi",  "ho",  "fen"};
        std::vector<std::string> made(kVocabulary);
        // Digits are written least significant first, and even rank 0 gets one syllable: rank 0 is
        // ka and rank 20 is kalo.
        for (std::size_t rank = 0; rank < kVocabulary; ++rank)
            for (std::size_t rest = rank; made[rank].empty() || rest > 0; rest /= 20)
                made[rank] += syllables[rest % 20];
        return made;
    }();
    return words;
}

// Zipf's law: the word of rank r is drawn with weight 1 / r.
const std::vector<double>& cumulativeWeights() {
    static const std::vector<double> weights = [] {
        std::vector<double> sums(kVocabulary);
        double sum = 0;
        // Running sums of 1/(rank+1), then divided by the total so the last entry is 1.
        for (std::size_t rank = 0; rank < kVocabulary; ++rank) sums[rank] = sum += 1.0 / (rank + 1);
        for (double& value : sums) value /= sum;
        return sums;
    }();
    return weights;
}

const std::string& drawWord(Random& random) {
    const auto& sums = cumulativeWeights();
    const auto at = std::lower_bound(sums.begin(), sums.end(), random.unit());
    // lower_bound finds the first sum at or above the draw; the clamp keeps the index in range if
    // no sum reaches it.
    return vocabulary()[std::min<std::size_t>(at - sums.begin(), kVocabulary - 1)];
}

std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> found;
    std::size_t at = 0;
    // Because the test is at <= size, empty text gives one empty paragraph and a trailing blank
    // line gives an empty last one.
    while (at <= text.size()) {
        std::size_t end = text.find("\n\n", at);
        if (end == std::string::npos) end = text.size();
        found.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return found;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "\n\n") + part;
    return text;
}

}  // namespace

std::string storyText(std::uint64_t seed, std::size_t words) {
    Random random(seed * 0x2545f4914f6cdd1dULL + 1);
    std::string text;
    std::size_t inParagraph = 0;
    std::size_t paragraphLength = 60 + random.below(61);
    std::size_t toSentenceEnd = 8 + random.below(18);
    for (std::size_t written = 0; written < words; ++written) {
        std::string word = drawWord(random);
        // Turns an ASCII lowercase letter into uppercase at a paragraph start or after a period;
        // the inParagraph test comes first, so back() is never called on empty text.
        if (inParagraph == 0 || text.back() == '.') word[0] = static_cast<char>(word[0] - 32);
        if (inParagraph > 0) text += ' ';
        text += word;
        ++inParagraph;
        // One ending in five is a comma, which leaves the next word lowercase; the last word
        // always gets one of the two.
        if (--toSentenceEnd == 0 || written + 1 == words) {
            text += random.below(5) == 0 ? "," : ".";
            toSentenceEnd = 8 + random.below(18);
        }
        // A paragraph breaks only after a period once its length is reached, and never after the
        // last word, so text never ends in a blank line.
        if (inParagraph >= paragraphLength && text.back() == '.' && written + 1 < words) {
            text += "\n\n";
            inParagraph = 0;
            paragraphLength = 60 + random.below(61);
        }
    }
    return text;
}

std::string withWordsChanged(const std::string& text, double rate, std::uint64_t seed) {
    Random random(seed);
    std::string changed;
    std::size_t at = 0;
    while (at < text.size()) {
        // Tokens end at a single space or newline; each token costs one draw and a replacement
        // costs another, so the draws that follow depend on the text.
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const bool replace = random.unit() < rate;
        changed += replace ? drawWord(random) : text.substr(at, end - at);
        // The separator is kept as it is; the empty token between the two newlines of a blank line
        // also gets a draw.
        if (end < text.size()) changed += text[end];
        at = end + 1;
    }
    return changed;
}

std::size_t paragraphCount(const std::string& text) {
    return paragraphs(text).size();
}

std::string paragraphOf(const std::string& text, std::size_t index) {
    return paragraphs(text).at(index);
}

std::string withoutParagraph(const std::string& text, std::size_t index) {
    std::vector<std::string> parts = paragraphs(text);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(index));
    return joined(parts);
}

std::string storyStretch(std::size_t first, std::size_t last) {
    std::string text;
    for (std::size_t paragraph = first; paragraph <= last; ++paragraph)
        text += (text.empty() ? "" : "\n\n") + storyText(9000 + paragraph, 100);
    return text;
}

}  // namespace bm::test
