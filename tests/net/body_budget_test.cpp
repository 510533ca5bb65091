/*
 * Tests BodyBudget, which shares a byte limit among fetches known by serial. take() refuses a
 * fetch that would go past the limit, but the oldest open fetch always continues, and fetches the
 * budget never opened are not held back. closed() returns a fetch's bytes to the budget.
 */
#include "net/body_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace bm::test {
namespace {

struct Take {
    BodyBudget::Serial serial;
    std::int64_t bytes;
    bool taken;
};

// A budget of 100 bytes with fetches 1, 2 and 3 under way.
TEST(BodyBudget, LaterFetchesWaitPastTheLimitAndTheOldestNever) {
    // Traced with a limit of 100: fetch 1 takes 60, fetch 2 asks for 50 (110) and is refused, and
    // fetch 3 then gets 40 (exactly 100). A refused take therefore adds nothing and the limit is
    // inclusive. Fetch 1, the oldest, gets 500 even after 90 are held.
    const struct {
        const char* what;
        std::vector<BodyBudget::Serial> closedFirst;
        std::vector<Take> takes;
    } cases[] = {
        {"room for all", {}, {{1, 40, true}, {2, 30, true}, {3, 30, true}}},
        {"past the limit a later one waits", {}, {{1, 60, true}, {2, 50, false}, {3, 40, true}}},
        {"the oldest goes on past the limit", {}, {{2, 90, true}, {1, 500, true}, {3, 1, false}}},
        {"a closed fetch holds nothing", {1}, {{2, 60, true}, {3, 40, true}, {3, 1, false}}},
        {"an unknown fetch is not held back", {}, {{1, 100, true}, {9, 1000, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BodyBudget budget(100);
        // Opened in order, so fetch 1 is the oldest unless it is closed first.
        for (BodyBudget::Serial serial : {1, 2, 3}) budget.opened(serial);
        for (const auto serial : c.closedFirst) budget.closed(serial);
        for (const Take& take : c.takes)
            EXPECT_EQ(budget.take(take.serial, take.bytes), take.taken) << take.serial;
    }
}

TEST(BodyBudget, AClosedFetchGivesItsRoomBack) {
    BodyBudget budget(100);
    for (BodyBudget::Serial serial : {1, 2, 3}) budget.opened(serial);
    ASSERT_TRUE(budget.take(1, 80));
    // 80 plus 30 would be 110, so fetch 3 is refused until closing fetch 1 frees its 80.
    EXPECT_FALSE(budget.take(3, 30));
    budget.closed(1);
    EXPECT_TRUE(budget.take(3, 30));
    EXPECT_EQ(budget.held(), 30);
}

TEST(BodyBudget, ClosingEveryFetchLeavesNothingHeld) {
    BodyBudget budget(100);
    budget.opened(1);
    budget.opened(2);
    ASSERT_TRUE(budget.take(1, 70));
    ASSERT_TRUE(budget.take(2, 20));
    EXPECT_EQ(budget.held(), 90);
    budget.closed(2);
    budget.closed(1);
    // Closing in reverse order of opening still releases all 90.
    EXPECT_EQ(budget.held(), 0);
}

}  // namespace
}  // namespace bm::test
