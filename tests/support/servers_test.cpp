/*
 * Checks the hostile test server against libcurl through CurlProbe: each misbehaving route must
 * end with a set curl error, good pages must work over one kept-alive connection, and stop must
 * close every open connection and leave no thread or descriptor behind. Another test inflates the
 * gzip bomb to show that it really expands to its stated size of zeros.
 */
#include "support/curl_probe.h"
#include "support/gzip_bomb.h"
#include "support/hostile_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace bm::test {
namespace {

constexpr std::size_t oneMiB = std::size_t{1} << 20;

// What libcurl 7.88 makes of each route, with the options a careful client sets.
struct RouteCase {
    const char* name;
    const char* path;
    ProbeOptions options;
    CURLcode expected;
};

// Each helper starts from default ProbeOptions and changes only the fields its case needs, so
// every table row stays short.
ProbeOptions withLowSpeedLimit() {
    ProbeOptions options;
    options.lowSpeedSeconds = 1;
    return options;
}

ProbeOptions withTimeout(long milliseconds) {
    ProbeOptions options;
    options.timeoutMs = milliseconds;
    return options;
}

ProbeOptions withBodyCap(std::size_t cap, bool decode) {
    ProbeOptions options;
    options.bodyCap = cap;
    options.decodeContent = decode;
    return options;
}

// The 500 ms timeout bounds the run, since the size limit does not stop a chunked body (see the
// table).
ProbeOptions withMaxFileSize(curl_off_t size) {
    ProbeOptions options;
    options.maxFileSize = size;
    options.timeoutMs = 500;
    return options;
}

ProbeOptions followingRedirects(const char* protocols) {
    ProbeOptions options;
    options.followRedirects = true;
    options.redirectProtocols = protocols;
    return options;
}

// Each row gives the test name, the route fetched, the client options and the curl code that the
// fetch must end with.
const RouteCase routeCases[] = {
    {"Reset", "/reset", {}, CURLE_RECV_ERROR},
    // libcurl averages the speed over about five seconds, so after the 1000 bytes of
    // /stall a 1 s low-speed limit fires only after about 7 s; with no body it takes 1.2 s.
    {"Stall", "/stall", withTimeout(1000), CURLE_OPERATION_TIMEDOUT},
    {"StallHead", "/stall-head", withLowSpeedLimit(), CURLE_OPERATION_TIMEDOUT},
    {"EndlessPastWriteCap", "/endless", withBodyCap(oneMiB, false), CURLE_WRITE_ERROR},
    // libcurl 7.88 checks CURLOPT_MAXFILESIZE against Content-Length only, so a chunked
    // body runs on into the overall timeout.
    {"EndlessPastMaxFileSize", "/endless", withMaxFileSize(oneMiB), CURLE_OPERATION_TIMEDOUT},
    {"BombPastWriteCap", "/bomb", withBodyCap(64 * oneMiB, true), CURLE_WRITE_ERROR},
    {"Loop", "/loop", followingRedirects("http,https"), CURLE_TOO_MANY_REDIRECTS},
    {"LoopAB", "/loop-a", followingRedirects("http,https"), CURLE_TOO_MANY_REDIRECTS},
    {"ToFile", "/to-file", followingRedirects("http,https"), CURLE_UNSUPPORTED_PROTOCOL},
    {"ToFtp", "/to-ftp", followingRedirects("http,https"), CURLE_UNSUPPORTED_PROTOCOL},
    {"ToGopher", "/to-gopher", followingRedirects("http,https"), CURLE_UNSUPPORTED_PROTOCOL},
    {"BadStatus", "/bad-status", {}, CURLE_UNSUPPORTED_PROTOCOL},
    {"HugeHeader", "/huge-header", {}, CURLE_OUT_OF_MEMORY},
    {"Short", "/short", {}, CURLE_PARTIAL_FILE},
};

// Prints the path, so a failing parameter is named by its route rather than by raw bytes.
void PrintTo(const RouteCase& route, std::ostream* out) {
    *out << route.path;
}

class HostileRouteTest : public testing::TestWithParam<RouteCase> {
protected:
    HostileServer server;
    CurlProbe probe;
};

TEST_P(HostileRouteTest, FailsWithExpectedCode) {
    const RouteCase& route = GetParam();
    // The fixture is built anew for each parameter, so every route gets a fresh server and probe.
    const ProbeResult result = probe.fetch(server.url(route.path), route.options);
    RecordProperty("curl_code", static_cast<int>(result.code));
    RecordProperty("curl_error", result.error);
    RecordProperty("received", std::to_string(result.received));
    RecordProperty("milliseconds", static_cast<int>(result.seconds * 1000));
    EXPECT_EQ(result.code, route.expected) << result.error;
    // The server must have seen the route at least once, so a failure before any request was sent
    // does not pass.
    EXPECT_GE(server.timesRequested(route.path), 1);
}

INSTANTIATE_TEST_SUITE_P(Routes, HostileRouteTest, testing::ValuesIn(routeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class HostileServerTest : public testing::Test {
protected:
    HostileServer server;
    CurlProbe probe;
};

TEST_F(HostileServerTest, GoodPagesShareOneKeptAliveConnection) {
    server.setPage("first", "<html><body><p>First</p></body></html>");
    server.setPage("second", "<html><body><p>Second</p></body></html>");
    const ProbeResult first = probe.fetch(server.url("/good/first"));
    const ProbeResult second = probe.fetch(server.url("/good/second"));
    ASSERT_EQ(first.code, CURLE_OK) << first.error;
    ASSERT_EQ(second.code, CURLE_OK) << second.error;
    EXPECT_EQ(first.body, "<html><body><p>First</p></body></html>");
    EXPECT_EQ(second.body, "<html><body><p>Second</p></body></html>");
    // Both fetches reuse one connection, so the server accepted exactly one.
    EXPECT_EQ(server.acceptedConnections(), 1);
}

TEST_F(HostileServerTest, UnknownPagesAndPathsAre404) {
    // Covers an unknown page under /good, an unknown route and the root; curl reports CURLE_OK for
    // each because it does not fail on an HTTP status.
    for (const char* path : {"/good/missing", "/nothing-here", "/"}) {
        const ProbeResult result = probe.fetch(server.url(path));
        EXPECT_EQ(result.code, CURLE_OK) << path << ": " << result.error;
        EXPECT_EQ(result.status, 404) << path;
    }
}

TEST_F(HostileServerTest, RedirectToFileIsNotFollowed) {
    const ProbeResult result =
        probe.fetch(server.url("/to-file"), followingRedirects("http,https"));
    EXPECT_EQ(result.code, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(result.body.find("root:"), std::string::npos);
    // Only the first request reached the server, so the redirect to a file was refused before any
    // further fetch.
    EXPECT_EQ(server.requestedTargets(), std::vector<std::string>{"/to-file"});
}

TEST_F(HostileServerTest, RedirectLoopIsAskedOncePerAllowedHop) {
    ProbeOptions options = followingRedirects("http,https");
    options.maxRedirects = 3;
    EXPECT_EQ(probe.fetch(server.url("/loop"), options).code, CURLE_TOO_MANY_REDIRECTS);
    // With at most 3 redirects curl asks once and then follows three hops, 1 + 3 = 4 requests,
    // before it stops with too many redirects.
    EXPECT_EQ(server.timesRequested("/loop"), 4);
}

TEST_F(HostileServerTest, LogKeepsTheQuery) {
    probe.fetch(server.url("/good/a?page=2"));
    // The server logs the target as sent, query included.
    EXPECT_EQ(server.requestedTargets(), std::vector<std::string>{"/good/a?page=2"});
}

TEST_F(HostileServerTest, BinaryBodyArrivesWhole) {
    const ProbeResult result = probe.fetch(server.url("/binary"));
    ASSERT_EQ(result.code, CURLE_OK) << result.error;
    EXPECT_EQ(result.body.size(), 64u * 1024u);
    EXPECT_EQ(result.body, HostileServer::binaryBody());
    // A zero byte inside the body shows that it was not cut at the first NUL.
    EXPECT_NE(result.body.find('\0'), std::string::npos);
}

TEST_F(HostileServerTest, BombUndecodedIsTheSmallCompressedBody) {
    const ProbeResult result = probe.fetch(server.url("/bomb"));
    ASSERT_EQ(result.code, CURLE_OK) << result.error;
    EXPECT_EQ(result.body, gzipBomb());
    // Without decoding, the body is the compressed bytes as served, which stay under a MiB.
    EXPECT_LT(result.received, oneMiB);
}

TEST(GzipBomb, InflatesToItsStatedSizeOfZeros) {
    const std::string& bomb = gzipBomb();
    z_stream stream{};
    // A window value of 15 plus 16 tells zlib to expect a gzip header and trailer rather than a
    // zlib stream.
    ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bomb.data()));
    stream.avail_in = static_cast<uInt>(bomb.size());
    std::vector<unsigned char> out(oneMiB);
    const std::vector<unsigned char> zeros(oneMiB);
    std::size_t inflated = 0;
    bool onlyZeros = true;
    int status = Z_OK;
    // Inflates into a one-MiB buffer, so the whole expansion never sits in memory at once; the
    // loop ends at Z_STREAM_END or at any error.
    while (status == Z_OK) {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = out.size() - stream.avail_out;
        inflated += produced;
        // Compares only the bytes produced in this round against a MiB of zeros.
        onlyZeros = onlyZeros && std::memcmp(out.data(), zeros.data(), produced) == 0;
    }
    inflateEnd(&stream);
    EXPECT_EQ(status, Z_STREAM_END);  // the trailer's CRC and length check out
    EXPECT_EQ(inflated, gzipBombInflatedSize);
    EXPECT_GT(inflated, 64 * oneMiB);
    EXPECT_TRUE(onlyZeros);
    EXPECT_LT(bomb.size(), oneMiB);
}

TEST_F(HostileServerTest, RefusedPortCannotConnect) {
    const ProbeResult result = probe.fetch(HostileServer::refusedUrl());
    RecordProperty("curl_error", result.error);
    EXPECT_EQ(result.code, CURLE_COULDNT_CONNECT) << result.error;
}

TEST_F(HostileServerTest, TlsAgainstPlainPortFailsAndServerCarriesOn) {
    const ProbeResult tls = probe.fetch(server.tlsToPlainUrl("/good/x"));
    RecordProperty("curl_error", tls.error);
    EXPECT_EQ(tls.code, CURLE_SSL_CONNECT_ERROR) << tls.error;
    // The TLS handshake counts as one connection that was not HTTP; the page set afterwards shows
    // the server still answers plain requests.
    EXPECT_EQ(server.nonHttpConnections(), 1);
    server.setPage("x", "<p>still here</p>");
    const ProbeResult plain = probe.fetch(server.url("/good/x"));
    EXPECT_EQ(plain.code, CURLE_OK) << plain.error;
    EXPECT_EQ(plain.body, "<p>still here</p>");
}

// A raw client socket that never reads past what it asks for.
int connectAndRequest(int port, const std::string& path) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // SO_RCVTIMEO makes each recv on this socket give up after 5 s with EAGAIN or EWOULDBLOCK.
    const timeval limit{5, 0};  // a server that never closes fails the test, not hangs it
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // Returns -1 when the connection fails; the callers assert that the result is not negative.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char first[16];
    // Waiting for the first bytes makes sure the server has begun its answer, so stop later meets
    // a connection in the middle of a response.
    recv(fd, first, sizeof first, 0);  // the answer has begun
    return fd;
}

// True when the peer closed (or reset) before the receive timeout.
bool closedByPeer(int fd) {
    char chunk[65536];
    for (;;) {
        const ssize_t received = recv(fd, chunk, sizeof chunk, 0);
        // 0 means an orderly close and a negative result other than a timeout means a reset; data
        // that arrives is discarded and the loop reads on.
        if (received == 0) return true;
        if (received < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

TEST(HostileServerStop, ClosesStalledAndEndlessConnections) {
    HostileServer server;
    server.setPage("kept", "<p>kept</p>");
    // Three connections in three states: stalled mid-answer, streaming without end, and held open
    // by keep-alive after a finished page.
    const int stalled = connectAndRequest(server.port(), "/stall");
    const int endless = connectAndRequest(server.port(), "/endless");
    const int keptAlive = connectAndRequest(server.port(), "/good/kept");
    ASSERT_GE(stalled, 0);
    ASSERT_GE(endless, 0);
    ASSERT_GE(keptAlive, 0);
    server.stop();
    EXPECT_TRUE(closedByPeer(stalled));
    EXPECT_TRUE(closedByPeer(endless));
    EXPECT_TRUE(closedByPeer(keptAlive));
    for (const int fd : {stalled, endless, keptAlive}) close(fd);
}

int entriesIn(const char* folder) {
    DIR* dir = opendir(folder);
    int count = 0;
    while (readdir(dir)) ++count;
    closedir(dir);
    return count;
}

TEST(HostileServerStop, LeavesNoThreadOrDescriptorBehind) {
    // The entries of /proc/self/fd and /proc/self/task count this process's open descriptors and
    // threads.
    const int fdsBefore = entriesIn("/proc/self/fd");
    const int threadsBefore = entriesIn("/proc/self/task");
    {
        HostileServer server;
        const int stalled = connectAndRequest(server.port(), "/stall");
        const int reset = connectAndRequest(server.port(), "/reset");
        server.stop();
        // The test's own sockets are closed before the count, so only descriptors and threads the
        // server kept can make it differ.
        close(stalled);
        close(reset);
    }
    EXPECT_EQ(entriesIn("/proc/self/fd"), fdsBefore);
    EXPECT_EQ(entriesIn("/proc/self/task"), threadsBefore);
}

}  // namespace
}  // namespace bm::test
