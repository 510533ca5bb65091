#pragma once

#include <string>
#include <string_view>

namespace bm {

// The reason phrase of a status line ("HTTP/1.1 404 Not Found" gives
// "Not Found"); empty when the line has none, as HTTP/2 never sends one.
std::string reasonPhraseOf(std::string_view statusLine);

// The description of a failed status: "HTTP 404 Not Found". A missing reason
// phrase is filled in for the common statuses.
std::string httpFailureText(long status, std::string_view reason);

}  // namespace bm
