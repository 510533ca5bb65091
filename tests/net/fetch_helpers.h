#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/transfer.h"
#include "support/event_loop_wait.h"
#include "text/failure.h"

namespace bm::test {

// What one fetch gave, with the states it reported and the host each named.
struct Fetched {
    FetchResult result;
    std::vector<int> states;
    std::vector<std::string> hosts;
    bool ended = false;
};

// Fetches and waits for the end on the event loop.
inline Fetched fetch(Transfer& transfer, const FetchRequest& request) {
    Fetched fetched;
    transfer.start(
        request,
        [&](FetchResult result) {
            fetched.result = std::move(result);
            fetched.ended = true;
        },
        [&](int state, const std::string& host) {
            fetched.states.push_back(state);
            fetched.hosts.push_back(host);
        });
    EXPECT_TRUE(waitFor([&] { return fetched.ended; })) << request.url;
    return fetched;
}

inline Fetched fetch(Transfer& transfer, const std::string& url) {
    return fetch(transfer, FetchRequest{url, {}, {}});
}

// The body of a fetch that must succeed.
inline std::string fetchText(Transfer& transfer, const std::string& url) {
    Fetched fetched = fetch(transfer, url);
    EXPECT_FALSE(fetched.result.failure.has_value())
        << url << ": " << fetched.result.failure.value_or(Failure(0, "")).description();
    return fetched.result.body;
}

// The failure a fetch ends with; a fetch that succeeds fails the test.
inline Failure fetchFailure(Transfer& transfer, const std::string& url) {
    Fetched fetched = fetch(transfer, url);
    if (!fetched.result.failure) {
        ADD_FAILURE() << "the fetch of " << url << " succeeded";
        return Failure(0, "");
    }
    return *fetched.result.failure;
}

}  // namespace bm::test
