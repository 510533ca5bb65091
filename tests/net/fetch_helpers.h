#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/transfer.h"
#include "text/failure.h"

namespace bm::test {

// The failure a fetch ends with; a fetch that succeeds fails the test.
inline Failure fetchFailure(Transfer& transfer, const std::string& url) {
    try {
        transfer.fetchText(url);
    } catch (const Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "the fetch of " << url << " succeeded";
    return Failure(0, "");
}

// Records every state and the host name read at that moment.
struct StateLog {
    std::vector<int> states;
    std::vector<std::string> hosts;

    void attach(Transfer& transfer) {
        transfer.setStateHandler([this, &transfer](int state) {
            states.push_back(state);
            hosts.push_back(transfer.hostName());
        });
    }
    std::vector<int> take() {
        hosts.clear();
        return std::exchange(states, {});
    }
};

}  // namespace bm::test
