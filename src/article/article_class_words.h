#pragma once

#include <cstdint>
#include <string_view>

namespace bm {

// What an element's own naming says about its part in the page.
enum class Evidence : std::uint8_t { neutral, content, boilerplate };

// Reads the words of a class or id attribute ("story-body", "relatedLinks",
// "sharedaddy sd-sharing"): words of page chrome (comments, sharing, related
// stories, navigation, footers, ads...) weigh more than words of content
// ("article", "content", "story", "entry"...), so "comment-content" is chrome.
// A chrome word after "has", "no", "with" or "without" ("has-sidebar") is a
// layout flag of a wrapper, not chrome.
Evidence classWordEvidence(std::string_view classAndId);

}  // namespace bm
