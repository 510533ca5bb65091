#include "story/story_words.h"

#include <algorithm>
#include <array>

#include "text/entities.h"

namespace bm {

namespace {

// An apostrophe or an invisible character is ignorable: dropped without
// parting a word.
enum class CharKind { Separator, Letter, Ideograph, Ignorable };

// One code point at text[at], at moved past it; a byte that starts no valid
// sequence is U+FFFD, one byte long.
char32_t decodeAt(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return 0xFFFD;
    }
    at += length;
    return c;
}

constexpr bool inRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// Latin Extended-A pairs capitals and small letters, capital first, except
// in two runs where the capital stands at the odd place.
constexpr char32_t foldLatinExtendedA(char32_t c) {
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return U's';
    const bool oddCapitals = inRange(c, 0x139, 0x148) || inRange(c, 0x179, 0x17E);
    const bool evenCapitals =
        inRange(c, 0x100, 0x12F) || inRange(c, 0x132, 0x137) || inRange(c, 0x14A, 0x177);
    if ((oddCapitals && c % 2 == 1) || (evenCapitals && c % 2 == 0)) return c + 1;
    return c;
}

constexpr char32_t foldGreek(char32_t c) {
    if (inRange(c, 0x391, 0x3AB) && c != 0x3A2) return c + 32;
    if (c == 0x3C2) return 0x3C3;  // final sigma
    if (c == 0x386) return 0x3AC;
    if (inRange(c, 0x388, 0x38A)) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    return c;
}

constexpr char32_t foldCyrillic(char32_t c) {
    if (inRange(c, 0x410, 0x42F)) return c + 32;
    if (inRange(c, 0x400, 0x40F)) return c + 80;
    const bool evenCapitals =
        inRange(c, 0x460, 0x481) || inRange(c, 0x48A, 0x4BF) || inRange(c, 0x4D0, 0x4FF);
    if ((evenCapitals && c % 2 == 0) || (inRange(c, 0x4C1, 0x4CE) && c % 2 == 1)) return c + 1;
    return c;
}

// The small letter of a capital in the scripts European news is written in;
// full-width Latin letters and digits as ASCII.
constexpr char32_t foldCase(char32_t c) {
    if (c < 0x80) return inRange(c, U'A', U'Z') ? c + 32 : c;
    if (inRange(c, 0xC0, 0xDE) && c != 0xD7) return c + 32;
    if (inRange(c, 0x100, 0x17F)) return foldLatinExtendedA(c);
    if (inRange(c, 0x218, 0x21B) && c % 2 == 0) return c + 1;  // Romanian comma below
    if (inRange(c, 0x370, 0x3FF)) return foldGreek(c);
    if (inRange(c, 0x400, 0x4FF)) return foldCyrillic(c);
    if (inRange(c, 0x531, 0x556)) return c + 48;  // Armenian
    if (inRange(c, 0x1E00, 0x1EFF) && !inRange(c, 0x1E96, 0x1E9F) && c % 2 == 0) return c + 1;
    if (inRange(c, 0xFF21, 0xFF3A)) return c - 0xFF21 + U'a';
    if (inRange(c, 0xFF41, 0xFF5A)) return c - 0xFF41 + U'a';
    if (inRange(c, 0xFF10, 0xFF19)) return c - 0xFF10 + U'0';
    return c;
}

constexpr bool isIdeograph(char32_t c) {
    return inRange(c, 0x3040, 0x30FF) || inRange(c, 0x31F0, 0x31FF) || inRange(c, 0x3400, 0x4DBF) ||
           inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF) || inRange(c, 0xFF66, 0xFF9F) ||
           inRange(c, 0x20000, 0x3134F);
}

// Punctuation of scripts whose letters otherwise count as letters.
constexpr std::array<char32_t, 20> kScriptPunctuation = {
    0x37E, 0x387, 0x589, 0x5BE, 0x5C0, 0x5C3, 0x5C6, 0x5F3, 0x5F4, 0x60C,
    0x61B, 0x61F, 0x6D4, 0x964, 0x965, 0x970, 0xE4F, 0xE5A, 0xE5B, 0x10FB};

constexpr bool isSymbolOrPunctuation(char32_t c) {
    return c <= 0xBF || c == 0xD7 || c == 0xF7 || inRange(c, 0x55A, 0x55F) ||
           inRange(c, 0x66A, 0x66D) || inRange(c, 0x2000, 0x2BFF) || inRange(c, 0x2E00, 0x2E7F) ||
           inRange(c, 0x3000, 0x303F) || inRange(c, 0xE000, 0xF8FF) || inRange(c, 0xFE10, 0xFE6F) ||
           inRange(c, 0xFF00, 0xFF65) || inRange(c, 0xFFF0, 0xFFFF) ||
           inRange(c, 0x1F000, 0x1FAFF) ||
           std::find(kScriptPunctuation.begin(), kScriptPunctuation.end(), c) !=
               kScriptPunctuation.end();
}

constexpr CharKind kindOf(char32_t c) {
    if (c < 0x80) {
        if (inRange(c, U'a', U'z') || inRange(c, U'A', U'Z') || inRange(c, U'0', U'9'))
            return CharKind::Letter;
        return c == U'\'' ? CharKind::Ignorable : CharKind::Separator;
    }
    // Typographic apostrophes, the soft hyphen, zero-width joiners and the
    // byte-order mark.
    if (c == 0x2019 || c == 0x2BC || c == 0xAD || inRange(c, 0x200B, 0x200D) || c == 0x2060 ||
        c == 0xFEFF)
        return CharKind::Ignorable;
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return CharKind::Letter;
    if (isIdeograph(c)) return CharKind::Ideograph;
    // Full-width letters and digits fold to ASCII; the rest of that block is punctuation.
    if (inRange(c, 0xFF10, 0xFF19) || inRange(c, 0xFF21, 0xFF3A) || inRange(c, 0xFF41, 0xFF5A))
        return CharKind::Letter;
    return isSymbolOrPunctuation(c) ? CharKind::Separator : CharKind::Letter;
}

// ASCII, most of the text, by table: the letter a byte folds to, or 0 for a
// separator, or 1 for the apostrophe (ignorable).
constexpr std::array<char, 128> kAsciiLetters = [] {
    std::array<char, 128> letters{};
    for (int c = 0; c < 128; ++c) {
        const auto kind = kindOf(static_cast<char32_t>(c));
        if (kind == CharKind::Letter) letters[c] = static_cast<char>(foldCase(c));
        if (kind == CharKind::Ignorable) letters[c] = 1;
    }
    return letters;
}();

// Calls onLetter(folded code point) for each letter of a word and onWordEnd()
// after each word.
template <class OnLetter, class OnWordEnd>
void readWords(std::string_view text, OnLetter onLetter, OnWordEnd onWordEnd) {
    bool inWord = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            ++at;
            const char letter = kAsciiLetters[byte];
            if (letter > 1) {
                onLetter(static_cast<char32_t>(letter));
                inWord = true;
            } else if (letter == 0 && inWord) {
                onWordEnd();
                inWord = false;
            }
            continue;
        }
        const char32_t c = decodeAt(text, at);
        switch (kindOf(c)) {
            case CharKind::Letter:
                onLetter(foldCase(c));
                inWord = true;
                break;
            case CharKind::Ideograph:
                if (inWord) onWordEnd();
                onLetter(c);
                onWordEnd();
                inWord = false;
                break;
            case CharKind::Separator:
                if (inWord) onWordEnd();
                inWord = false;
                break;
            case CharKind::Ignorable:
                break;
        }
    }
    if (inWord) onWordEnd();
}

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

}  // namespace

std::vector<std::string> storyWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    readWords(
        text, [&](char32_t c) { appendUtf8(word, c); },
        [&] {
            words.push_back(std::move(word));
            word.clear();
        });
    return words;
}

std::vector<std::uint64_t> storyWordHashes(std::string_view text) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(text.size() / 5);
    std::uint64_t hash = kFnvOffset;
    readWords(
        text, [&](char32_t c) { hash = (hash ^ c) * kFnvPrime; },
        [&] {
            hashes.push_back(mixBits(hash));
            hash = kFnvOffset;
        });
    return hashes;
}

}  // namespace bm
