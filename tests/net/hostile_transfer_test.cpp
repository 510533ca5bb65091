// The transfer against a server that misbehaves on purpose: each fault ends
// its fetch with one failure that names the cause in plain words, in time.
#include <gtest/gtest.h>

#include "fetch_helpers.h"
#include "net/curl_transfer.h"
#include "support/hostile_server.h"

namespace bm::test {
namespace {

// A misbehaving path on the hostile server, the curl code its fetch must fail with, and the text
// its failure description starts with.
struct FaultCase {
    const char* path;
    CURLcode code;
    const char* cause;  // how the description begins
};

// Prints only the path, so failing cases are told apart by it.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.path;
}

class HostileTransferTest : public ::testing::TestWithParam<FaultCase> {
protected:
    // The stall limit stays long: no fault here depends on it.
    HostileTransferTest() {
        TransferLimits limits;
        // 8 * 1024 * 1024 is 8,388,608 bytes, quoted as 8 MiB in the descriptions of the endless
        // and bomb faults. Both must pass this cap and fail with CURLE_FILESIZE_EXCEEDED.
        limits.maxBodyBytes = 8 * 1024 * 1024;
        transfer.setLimits(limits);
    }

    HostileServer server;
    CurlTransfer transfer;
};

TEST_P(HostileTransferTest, FaultGivesOneFailureNamingItsCause) {
    const FaultCase& fault = GetParam();
    const Fetched fetched = fetch(transfer, server.url(fault.path));
    ASSERT_TRUE(fetched.result.failure) << fault.path;
    EXPECT_EQ(fetched.result.failure->number(), fault.code);
    const std::string& description = fetched.result.failure->description();
    // rfind from position 0 can only match at the start, so it returns 0 exactly when the
    // description begins with the cause. Any other result, npos included, fails.
    EXPECT_EQ(description.rfind(fault.cause, 0), 0u) << description;
    // The narration never names an empty host.
    for (const std::string& host : fetched.hosts)
        EXPECT_EQ(host, "127.0.0.1:" + std::to_string(server.port()));
}

// Redirects are covered both ways: a loop past 10 redirects, and redirects to the file and ftp
// schemes, which fail as an unsupported protocol.
INSTANTIATE_TEST_SUITE_P(
    Faults, HostileTransferTest,
    ::testing::Values(
        FaultCase{"/reset", CURLE_RECV_ERROR, "The connection broke while the page was arriving"},
        FaultCase{"/short", CURLE_PARTIAL_FILE,
                  "The server closed the connection before the whole page had arrived"},
        FaultCase{"/endless", CURLE_FILESIZE_EXCEEDED,
                  "Maximum file size exceeded: the document is larger than 8 MiB."},
        FaultCase{"/bomb", CURLE_FILESIZE_EXCEEDED,
                  "Maximum file size exceeded: the document is larger than 8 MiB."},
        FaultCase{"/loop", CURLE_TOO_MANY_REDIRECTS, "Too many redirects (more than 10)"},
        FaultCase{"/to-file", CURLE_UNSUPPORTED_PROTOCOL,
                  "Redirect to a scheme that is not allowed (only http and https are fetched): "
                  "file:///etc/passwd"},
        FaultCase{"/to-ftp", CURLE_UNSUPPORTED_PROTOCOL,
                  "Redirect to a scheme that is not allowed (only http and https are fetched): "
                  "ftp://"},
        FaultCase{"/bad-status", CURLE_UNSUPPORTED_PROTOCOL,
                  "Malformed status line in the server's answer"},
        FaultCase{"/huge-header", CURLE_OUT_OF_MEMORY, "Header too large"}));

// With a 1 s stall limit, a server that sends no body fails as a timeout whose description starts
// with the stall wording.
TEST(HostileTransfer, ServerThatSendsNoBodyStalls) {
    HostileServer server;
    CurlTransfer transfer;
    TransferLimits limits;
    limits.stallTime = std::chrono::seconds(1);
    transfer.setLimits(limits);
    const Failure failure = fetchFailure(transfer, server.url("/stall-head"));
    EXPECT_EQ(failure.number(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(failure.description().rfind("The server stopped sending (stall limit) (", 0), 0u)
        << failure.description();
}

// A refused port gives CURLE_COULDNT_CONNECT, and TLS against a plain HTTP port gives
// CURLE_SSL_CONNECT_ERROR. Each description puts its own words first and then curl's detail in
// parentheses.
TEST(HostileTransfer, RefusedPortAndTlsAgainstPlainHttpAreNamed) {
    HostileServer server;
    CurlTransfer transfer;
    const Failure refused = fetchFailure(transfer, HostileServer::refusedUrl());
    EXPECT_EQ(refused.number(), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(refused.description().rfind("The server could not be reached (", 0), 0u)
        << refused.description();
    const Failure tls = fetchFailure(transfer, server.tlsToPlainUrl("/good/x"));
    EXPECT_EQ(tls.number(), CURLE_SSL_CONNECT_ERROR);
    EXPECT_EQ(tls.description().rfind("The secure (TLS) connection could not be made (", 0), 0u)
        << tls.description();
}

// Bytes keep arriving, so only the 2 s fetch time can end this fetch. Its whole description is
// fixed, and the last state is Error.
TEST(HostileTransfer, DripThatNeverStallsEndsAtTheFetchTime) {
    HostileServer server;
    CurlTransfer transfer;
    TransferLimits limits;
    limits.stallTime = std::chrono::seconds(60);  // a byte every 250 ms never passes it
    limits.fetchTime = std::chrono::seconds(2);
    transfer.setLimits(limits);
    const Fetched fetched = fetch(transfer, server.url("/drip/page"));
    ASSERT_TRUE(fetched.result.failure);
    EXPECT_EQ(fetched.result.failure->number(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(fetched.result.failure->description(),
              "The page took longer than 2 s to arrive (fetch time limit) (Timeout was reached: "
              "stopped after 2 s)");
    ASSERT_FALSE(fetched.states.empty());
    EXPECT_EQ(fetched.states.back(), Transfer::Error);
    // The transfer goes on with the next fetch.
    server.setPage("next", "<p>next</p>");
    EXPECT_EQ(fetchText(transfer, server.url("/good/next")), "<p>next</p>");
}

// A redirect's answer on a busy machine is such a head: it must not count
// as a server that stopped sending.
TEST(HostileTransfer, HeadThatArrivesSlowlyIsNoStall) {
    // The head arrives in pieces, but no single gap reaches the 2 s stall limit, so the page must
    // arrive.
    HostileServer server;
    CurlTransfer transfer;
    TransferLimits limits;
    limits.stallTime = std::chrono::seconds(2);  // eight times the pause between lines
    transfer.setLimits(limits);
    EXPECT_EQ(fetchText(transfer, server.url("/slow-head")), "<p>at last</p>");
}

// requestedTargets lists every path the server was asked for. A single entry shows nothing was
// requested after the redirect to a file URL.
TEST(HostileTransfer, RedirectToFileIsNeverFollowed) {
    HostileServer server;
    CurlTransfer transfer;
    fetchFailure(transfer, server.url("/to-file"));
    EXPECT_EQ(server.requestedTargets(), std::vector<std::string>{"/to-file"});
}

}  // namespace
}  // namespace bm::test
