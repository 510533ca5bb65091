/*
 * Turns what a failed fetch knew into one Failure a user can read. transferFailure() tests an
 * oversized body first, then a refused private redirect. Otherwise it puts the plain sentence from
 * cause() first and libcurl's own words, from curlWords(), after it in parentheses. For example,
 * CURLE_COULDNT_CONNECT with an empty detail gives "The server could not be reached (" plus
 * libcurl's general text plus ")".
 */
#include "net/transfer_failure.h"

#include "text/ascii.h"

namespace bm {

namespace {

constexpr std::int64_t kMebibyte = 1024 * 1024;

std::string sizeText(std::int64_t bytes) {
    // 5242880 bytes gives "5 MiB", while 1000 gives "1000 bytes" and 0 gives "0 bytes".
    if (bytes > 0 && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

bool httpAddress(const std::string& url) {
    return ascii::startsWithIgnoringCase(url, "http://") ||
           ascii::startsWithIgnoringCase(url, "https://");
}

bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The plain sentence for a failure, or nothing when libcurl's words are
// plain enough.
std::string cause(const TransferFailureFacts& facts) {
    switch (facts.code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            // The redirect target is tested before the address asked for, so an http page that
            // redirects elsewhere names the redirect.
            if (!facts.location.empty() && !httpAddress(facts.location))
                return "Redirect to a scheme that is not allowed (only http and https are "
                       "fetched): " +
                       facts.location;
            if (!httpAddress(facts.url))
                return "Only http and https addresses are fetched: " + facts.url;
            // libcurl's buffer naming the HTTP version marks a status line it could not read.
            if (has(facts.detail, "HTTP version"))
                return "Malformed status line in the server's answer";
            return {};
        case CURLE_WEIRD_SERVER_REPLY:
            return "Malformed answer from the server";
        case CURLE_OUT_OF_MEMORY:
            // libcurl has no other word for a header line past its limit.
            if (facts.statusLineSeen && !facts.bodyStarted)
                return "Header too large: the server sent a header line longer than 100 KB";
            return {};
        case CURLE_COULDNT_RESOLVE_HOST:
            return "The server's name could not be found";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "The proxy server's name could not be found";
        case CURLE_COULDNT_CONNECT:
            return "The server could not be reached";
        case CURLE_OPERATION_TIMEDOUT:
            // passedLimit is set only when the transfer's own limits stopped the fetch; otherwise
            // the timeout is libcurl's.
            if (facts.passedLimit == TimeLimit::Stall)
                return "The server stopped sending (stall limit)";
            if (facts.passedLimit == TimeLimit::FetchTime)
                return "The page took longer than " + std::to_string(facts.limitSeconds) +
                       " s to arrive (fetch time limit)";
            return "The server did not answer in time";
        case CURLE_RECV_ERROR:
            return facts.bodyStarted ? "The connection broke while the page was arriving"
                                     : "The connection broke before the page arrived";
        case CURLE_PARTIAL_FILE:
            return "The server closed the connection before the whole page had arrived";
        case CURLE_TOO_MANY_REDIRECTS:
            return "Too many redirects (more than " + std::to_string(facts.maxRedirects) +
                   "), perhaps a redirect loop";
        case CURLE_BAD_CONTENT_ENCODING:
            return "The page's compression is broken";
        case CURLE_SSL_CONNECT_ERROR:
            return "The secure (TLS) connection could not be made";
        case CURLE_PEER_FAILED_VERIFICATION:
            // Only the text of libcurl's buffer tells a host name mismatch from an untrusted
            // certificate.
            if (has(facts.detail, "subject name") || has(facts.detail, "host name"))
                return "The server's certificate is for another host name";
            return "The server's certificate is not trusted";
        case CURLE_SSL_CACERT_BADFILE:
            return "The certificates to trust (CaFile) could not be read";
        // An empty sentence leaves libcurl's words standing alone.
        default:
            return {};
    }
}

// The detail of a limit the transfer keeps itself, in place of libcurl's.
std::string limitDetail(const TransferFailureFacts& facts) {
    // A stall limit of 60 gives "nothing arrived for 60 s", and any other limit of 60 gives
    // "stopped after 60 s".
    const std::string seconds = std::to_string(facts.limitSeconds) + " s";
    if (facts.passedLimit == TimeLimit::Stall) return "nothing arrived for " + seconds;
    return "stopped after " + seconds;
}

}  // namespace

Failure transferFailure(const TransferFailureFacts& facts) {
    // A write error counts as too large a body only when the write hook set bodyTooLarge; both
    // cases report under CURLE_FILESIZE_EXCEEDED, and a cap of 2097152 reads "larger than 2 MiB."
    if (facts.code == CURLE_FILESIZE_EXCEEDED ||
        (facts.code == CURLE_WRITE_ERROR && facts.bodyTooLarge)) {
        return Failure(CURLE_FILESIZE_EXCEEDED,
                       std::string(curl_easy_strerror(CURLE_FILESIZE_EXCEEDED)) +
                           ": the document is larger than " + sizeText(facts.maxBodyBytes) + ".");
    }
    // A refused redirect is reported under kRefused instead of libcurl's code, whatever libcurl
    // said.
    if (!facts.refusedRedirect.empty())
        return Failure(failure::kRefused,
                       "Not followed: redirect to a private address refused (a page may lead to "
                       "a loopback, private or link-local address only from one of the same "
                       "kind): " +
                           facts.refusedRedirect);
    // When a transfer limit stopped the fetch, libcurl's buffer is replaced by limitDetail().
    const std::string words =
        curlWords(facts.code, facts.passedLimit ? limitDetail(facts) : facts.detail);
    const std::string plain = cause(facts);
    return Failure(facts.code, plain.empty() ? words : plain + " (" + words + ")");
}

std::string curlWords(CURLcode code, std::string detail) {
    // A detail that contains the general text is used alone, and any other non-empty one is
    // appended as "general: detail"; an empty detail leaves the general text alone.
    std::string words = curl_easy_strerror(code);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    // libcurl's detail often ends with the general text already.
    if (has(detail, words.c_str()))
        words = detail;
    else if (!detail.empty())
        words += ": " + detail;
    return words;
}

}  // namespace bm
