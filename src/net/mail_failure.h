#pragma once

#include <curl/curl.h>

#include <string>

#include "text/failure.h"

namespace bm {

// What a failed mailing knew when libcurl gave up.
struct MailFailureFacts {
    CURLcode code = CURLE_OK;
    std::string detail;  // libcurl's error buffer
    // The mail server's last refusal (a 4xx or 5xx reply), "535 5.7.8 ...";
    // empty when it refused nothing.
    std::string refusal;
};

// The failure of a mailing in one line: what the server refused and its own
// reply when it refused something, the number being the reply's code; else
// the cause in plain words with libcurl's after it, the number being
// libcurl's code.
Failure mailFailure(const MailFailureFacts& facts);

}  // namespace bm
