/*
 * A table-driven test of linkTarget. Each LinkCase gives an address and the expected link, where
 * an empty string means the address is not linked. The cases cover web addresses kept as they are,
 * characters that must be percent-encoded, and addresses that are not web addresses.
 */
#include "epub/link_target.h"

#include <gtest/gtest.h>

namespace bm::epub {
namespace {

struct LinkCase {
    const char* what;
    std::string address;
    std::string expected;
};

class LinkTargetTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTargetTest, LinksOnlyWebAddressesAndEncodesTheRest) {
    EXPECT_EQ(linkTarget(GetParam().address), GetParam().expected) << GetParam().what;
}

// The generator names cases case0 to case9 by index, because the descriptions contain blanks that
// gtest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTargetTest,
    ::testing::Values(
        LinkCase{"ordinary address unchanged", "https://a.example/x/y?q=1&r=2#top",
                 "https://a.example/x/y?q=1&r=2#top"},
        LinkCase{"scheme case ignored", "HTTP://a.example/", "HTTP://a.example/"},
        LinkCase{"blank, quote and angle brackets encoded", "http://a.example/a b\"<>",
                 "http://a.example/a%20b%22%3C%3E"},
        LinkCase{"bytes past ASCII encoded", "http://a.example/\xC3\xA9",
                 "http://a.example/%C3%A9"},
        LinkCase{"good escapes kept, stray percent encoded", "http://a.example/%41%zz%4",
                 "http://a.example/%41%25zz%254"},
        LinkCase{"second hash encoded", "http://a.example/#a#b", "http://a.example/#a%23b"},
        LinkCase{"brackets kept in the host only", "http://[::1]/[x]", "http://[::1]/%5Bx%5D"},
        LinkCase{"not a web address", "javascript:alert(1)", ""},
        LinkCase{"relative address", "/news/a.html", ""}, LinkCase{"empty", "", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace bm::epub
