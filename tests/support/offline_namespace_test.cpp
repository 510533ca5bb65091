#include "support/curl_probe.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>

#include <cstring>

namespace bm::test {
namespace {

// True when the only network interface is loopback, as inside `unshare -n`.
bool onlyLoopback() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool loopbackOnly = true;
    for (ifaddrs* it = interfaces; it; it = it->ifa_next)
        loopbackOnly = loopbackOnly && std::strcmp(it->ifa_name, "lo") == 0;
    freeifaddrs(interfaces);
    return loopbackOnly;
}

// Run inside a network namespace with only loopback, so the name lookup cannot leave
// the machine; see tests/support/CMakeLists.txt.
TEST(OfflineNamespace, UnresolvableHostFailsToResolve) {
    if (!onlyLoopback()) GTEST_SKIP() << "needs a network namespace with only loopback";
    CurlProbe probe;
    const ProbeResult result = probe.fetch("http://news.invalid/");
    RecordProperty("curl_error", result.error);
    RecordProperty("milliseconds", static_cast<int>(result.seconds * 1000));
    EXPECT_EQ(result.code, CURLE_COULDNT_RESOLVE_HOST) << result.error;
}

}  // namespace
}  // namespace bm::test
