#pragma once

#include <cstddef>
#include <string_view>

#include "fuzz_checks.h"

namespace bm::fuzz {

// stripTags copies a "<" only when the next byte cannot open a tag (no
// letter, "/", "!" or "?"), and that next byte is copied right after it
// unless it is a "<" or "&" itself; a "<" also comes from a reference
// ("&lt;"). So "<" before a letter, "/", "!" or "?" in the text happens at
// most once per "<<", "<&" and "&" of the fragment: "<<b>x" rightly gives
// "<x", as a browser shows it, but "<b>x" never leaves "<". More would be a
// tag's "<" left behind.
inline void requireTagsGone(std::string_view fragment, std::string_view text) {
    const auto opensTag = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!' || c == '?';
    };
    std::size_t left = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        left += text[i] == '<' && opensTag(text[i + 1]);
    if (left == 0) return;
    std::size_t allowed = 0;
    for (std::size_t i = 0; i < fragment.size(); ++i) {
        const bool afterBracket = i > 0 && fragment[i - 1] == '<';
        allowed +=
            fragment[i] == '&' || (afterBracket && (fragment[i] == '<' || fragment[i] == '&'));
    }
    require(left <= allowed, "no \"<\" that opened a tag is left in the stripped text", text);
}

}  // namespace bm::fuzz
