/*
 * Builds short failure texts for HTTP statuses. reasonPhraseOf takes whatever follows the second
 * space of a status line, and httpFailureText puts "HTTP" and the number before the server's
 * phrase, or before a built-in phrase for a few common 4xx and 5xx codes when the server gave
 * none.
 */
#include "net/http_status.h"

namespace bm {

namespace {

std::string_view standardReason(long status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            // Any other status gets no phrase, so the text is only "HTTP" and the number.
            return {};
    }
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // Example: " Not Found\r\n" gives first 1 and last 9, so the substring of 9 characters is "Not
    // Found".
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string reasonPhraseOf(std::string_view statusLine) {
    // "HTTP/1.1" SP status-code SP reason-phrase
    const auto afterVersion = statusLine.find(' ');
    if (afterVersion == std::string_view::npos) return {};
    const auto afterCode = statusLine.find(' ', afterVersion + 1);
    // A line such as "HTTP/2 200" has only one space and so gives no phrase.
    if (afterCode == std::string_view::npos) return {};
    return std::string(trimmed(statusLine.substr(afterCode + 1)));
}

std::string httpFailureText(long status, std::string_view reason) {
    std::string text = "HTTP " + std::to_string(status);
    const std::string_view phrase = reason.empty() ? standardReason(status) : reason;
    if (!phrase.empty()) text.append(" ").append(phrase);
    return text;
}

}  // namespace bm
