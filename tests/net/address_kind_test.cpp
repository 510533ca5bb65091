#include "net/address_kind.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <optional>
#include <string>
#include <vector>

namespace bm::test {
namespace {

using Kind = AddressKind;

TEST(AddressKind, EachBlockHasItsKindAndItsEdgesAreOutside) {
    struct Case {
        std::string address;
        std::optional<Kind> kind;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", Kind::Loopback},
        {"127.255.255.254", Kind::Loopback},
        {"0.0.0.0", Kind::Loopback},
        {"::1", Kind::Loopback},
        {"::", Kind::Loopback},
        {"10.0.0.1", Kind::Private},
        {"10.255.255.255", Kind::Private},
        {"9.255.255.255", Kind::Public},
        {"11.0.0.0", Kind::Public},
        {"172.16.0.1", Kind::Private},
        {"172.31.255.255", Kind::Private},
        {"172.15.255.255", Kind::Public},
        {"172.32.0.0", Kind::Public},
        {"192.168.1.1", Kind::Private},
        {"192.169.0.0", Kind::Public},
        {"100.64.0.1", Kind::Private},
        {"100.128.0.0", Kind::Public},
        {"169.254.169.254", Kind::LinkLocal},
        {"169.255.0.0", Kind::Public},
        {"fc00::1", Kind::Private},
        {"fdff:ffff::1", Kind::Private},
        {"fec0::1", Kind::Private},
        {"fe80::1", Kind::LinkLocal},
        {"febf::1", Kind::LinkLocal},
        {"fe7f::1", Kind::Public},
        {"::ffff:127.0.0.1", Kind::Loopback},
        {"::ffff:192.168.0.1", Kind::Private},
        {"::ffff:203.0.113.7", Kind::Public},
        {"203.0.113.7", Kind::Public},
        {"8.8.8.8", Kind::Public},
        {"2001:db8::1", Kind::Public},
        {"localhost", std::nullopt},
        {"127.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(addressKindOfText(c.address), c.kind) << c.address;
}

// A host is never resolved. Bracketed IPv6 with a "%25" zone, and "localhost" in any case, with a
// trailing dot or as a parent domain, are judged from the text alone. Any other name gives no
// kind.
TEST(AddressKind, HostOfAUrlIsJudgedByItsLiteralOnly) {
    struct Case {
        std::string host;
        std::optional<Kind> kind;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", Kind::Loopback},         {"[::1]", Kind::Loopback},
        {"[fe80::1%25eth0]", Kind::LinkLocal}, {"[::ffff:10.1.2.3]", Kind::Private},
        {"localhost", Kind::Loopback},         {"LocalHost.", Kind::Loopback},
        {"admin.localhost", Kind::Loopback},   {"localhost.example.com", std::nullopt},
        {"news.example", std::nullopt},        {"203.0.113.7", Kind::Public},
    };
    for (const Case& c : cases) EXPECT_EQ(hostKindOf(c.host), c.kind) << c.host;
}

TEST(AddressKind, SocketAddressesOfBothFamilies) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    inet_pton(AF_INET, "192.168.7.7", &v4.sin_addr);
    // Each socket address is passed with its length. The IPv6 case holds a mapped 169.254 address,
    // which must come out LinkLocal.
    EXPECT_EQ(addressKindOf(reinterpret_cast<const sockaddr&>(v4), sizeof v4), Kind::Private);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "::ffff:169.254.1.1", &v6.sin6_addr);
    EXPECT_EQ(addressKindOf(reinterpret_cast<const sockaddr&>(v6), sizeof v6), Kind::LinkLocal);
}

}  // namespace
}  // namespace bm::test
