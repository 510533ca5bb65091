#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <optional>
#include <string>

#include "net/fetch_watch.h"
#include "text/failure.h"

namespace bm {

// What a failed fetch knew when libcurl gave up.
struct TransferFailureFacts {
    CURLcode code = CURLE_OK;
    std::string detail;    // libcurl's error buffer
    std::string url;       // the address asked for
    std::string location;  // the last redirect's Location header, if any
    bool statusLineSeen = false;
    bool bodyStarted = false;
    bool bodyTooLarge = false;  // the write hook refused the body at the cap
    std::int64_t maxBodyBytes = 0;
    long maxRedirects = 0;
    // The time limit the transfer stopped the fetch at, and its length.
    std::optional<TimeLimit> passedLimit;
    long limitSeconds = 0;
    // Where a redirect to a private address would have led; empty if none.
    std::string refusedRedirect;
};

// The failure of a fetch in words a user understands, naming its cause
// first and keeping libcurl's own words after it; the number is libcurl's
// code.
Failure transferFailure(const TransferFailureFacts& facts);

// libcurl's own words for a failure: its error buffer (detail) when that
// says more than the general text of code, on one line.
std::string curlWords(CURLcode code, std::string detail);

}  // namespace bm
