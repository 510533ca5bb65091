/*
 * Answers transfers from an in-memory script: page and fail store one reply per address, a later
 * call replacing the earlier, and redirect only changes what effectiveUrl reports. fetchText
 * records the address, runs onFetch, yields to events, then returns the body or throws the stored
 * failure; an address with no reply throws failure 7.
 */
#include "scripted_transfer.h"

namespace bm::test {

void ScriptedTransfer::page(const std::string& address, std::string body) {
    m_replies.insert_or_assign(address, Reply{std::move(body), std::nullopt});
}

void ScriptedTransfer::fail(const std::string& address, long number, std::string description) {
    m_replies.insert_or_assign(address, Reply{{}, Failure(number, std::move(description))});
}

void ScriptedTransfer::redirect(const std::string& address, const std::string& finalAddress) {
    m_redirects[address] = finalAddress;
}

void ScriptedTransfer::setRequestUrl(const std::string& url) {
    if (refuseRequestUrl && refuseRequestUrl(url))
        throw Failure(failure::kInvalidArgument, "Bad address " + url);
    m_requestUrl = url;
}

std::string ScriptedTransfer::fetchText(const std::string& url) {
    fetched.push_back(url);
    if (onFetch) onFetch(url);
    yieldToEvents();
    const auto redirected = m_redirects.find(url);
    // Set before the reply is looked up, so it changes even when the fetch then throws.
    m_effectiveUrl = redirected == m_redirects.end() ? url : redirected->second;
    const auto reply = m_replies.find(url);
    if (reply == m_replies.end()) throw Failure(7, "Couldn't connect to server");
    if (reply->second.failure) throw *reply->second.failure;
    return reply->second.body;
}

std::string ScriptedTransfer::hostName() const {
    const std::size_t scheme = m_requestUrl.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    return m_requestUrl.substr(start, m_requestUrl.find('/', start) - start);
}

}  // namespace bm::test
