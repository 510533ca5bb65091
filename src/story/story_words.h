#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// The words of an article's plain text (UTF-8) as a story's signature reads
// them: letters and digits in lower case (Latin, Greek, Cyrillic, Armenian and
// full-width forms folded), punctuation and symbols dropped, an apostrophe
// inside a word dropped ("don't" and "don’t" are "dont"), and each Chinese or
// Japanese character a word of its own, as those scripts put no blanks between
// words. Bytes that are no UTF-8 part words.
std::vector<std::string> storyWords(std::string_view text);

// The same words, each as a 64-bit hash: what signatures are made of.
std::vector<std::uint64_t> storyWordHashes(std::string_view text);

// Spreads the bits of x over the whole word: the hashes of signatures are
// built from it.
inline std::uint64_t mixBits(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

}  // namespace bm
