// The Connections limit shared by the articles and the images fetched
// beside them: each takes its turn at a connection that comes free.
#include "engine/connection_share.h"

#include <gtest/gtest.h>

#include <string>

namespace bm::test {
namespace {

TEST(ConnectionShareTest, PartiesThatBothWaitTakeFreedConnectionsInTurn) {
    ConnectionShare share;
    share.reset(2);
    std::string takers;
    // Each party wants a connection whenever one is free.
    const auto party = [&](char name) {
        return [&share, &takers, name] {
            while (share.available()) {
                share.take();
                takers += name;
            }
        };
    };
    share.listen(party('a'));  // the articles
    share.listen(party('i'));  // the images
    share.take();
    share.take();
    for (int freed = 0; freed < 6; ++freed) share.give();
    EXPECT_EQ(takers, "aiaiai");
}

TEST(ConnectionShareTest, AConnectionNobodyWantsStaysFree) {
    ConnectionShare share;
    share.reset(1);
    int told = 0;
    share.listen([&] { ++told; });
    share.take();
    share.give();
    share.give();
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(share.available());
}

}  // namespace
}  // namespace bm::test
