/*
 * Checks CurlTransfer's limits against a loopback HTTP server: the body-size cap, both for the
 * whole transfer and per request, decoding of gzip bodies, the stall limit, the redirect count,
 * the permitted schemes and the in-flight body budget. SetUp sets a 1 MiB cap, registers one
 * handler per scenario and starts the server. Each test then fetches through the helpers and
 * checks the result or the Failure's number and description. Gate lets the stall handler block
 * without keeping the server from shutting down.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "fetch_helpers.h"
#include "net/curl_transfer.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

// 1 MiB; the descriptions the tests expect say "1 MiB" for this cap.
constexpr std::int64_t kCap = 1024 * 1024;

// Compresses in a single deflate call with Z_FINISH. The buffer is deflateBound plus 64 bytes to
// leave room for the gzip header and trailer, so one call finishes the stream, and total_out trims
// the buffer to the bytes actually written.
std::string gzipped(const std::string& text) {
    z_stream stream{};
    // 31: a deflate window of 15 bits wrapped in a gzip header.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Holds a server handler until released; released at the latest when the
// test's Gate goes, so the server can always stop.
class Gate {
public:
    // The state lives in a shared_ptr so that each waiter closure handed to the server keeps it
    // alive, independent of the Gate's own lifetime.
    Gate() : m_state(std::make_shared<State>()) {}
    // Releasing on destruction wakes any handler still waiting, so the server's stop does not hang
    // on it.
    ~Gate() { release(); }
    void release() {
        std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }
    // For the handler: waits for release, bounded.
    std::function<void()> waiter() const {
        return [state = m_state] {
            std::unique_lock lock(state->mutex);
            // The predicate covers both a release that happens before the wait starts and spurious
            // wakeups. The 20 s bound ends the wait even if nothing ever releases it.
            state->changed.wait_for(lock, std::chrono::seconds(20), [&] { return state->open; });
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<State> m_state;
};

class TransferLimitsTest : public ::testing::Test {
protected:
    // Only the body cap is set; every other limit keeps its default value.
    void SetUp() override {
        // The stall limit stays long but where a test is about it.
        TransferLimits limits;
        limits.maxBodyBytes = kCap;
        transfer.setLimits(limits);
        auto& http = server.http();
        // /sized/N sends N bytes of 'a' with a Content-Length, so the size is known before the
        // body arrives.
        http.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'a'),
                            "application/octet-stream");
        });
        // /chunked/N sends no Content-Length, so the cap has to be enforced while counting. Blocks
        // are 64 KiB, so N = 1048577 gives 16 full blocks and then 1 byte.
        http.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider(
                "application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    const std::string block(std::min<size_t>(64 * 1024, total - offset), 'b');
                    return sink.write(block.data(), block.size());
                });
        });
        http.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(gzipped("<p>Compressed news</p>"), "application/octet-stream");
        });
        http.Get("/gzip-bomb", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            // Compresses to a small payload but decodes to kCap + 1 bytes, one more than the cap
            // allows.
            res.set_content(gzipped(std::string(kCap + 1, 'z')), "application/octet-stream");
        });
        // Writes 5 bytes first, so the transfer has begun, then blocks until the Gate opens.
        // Returning false afterwards ends the response without any more data.
        http.Get("/stall", [waitForRelease = stall.waiter()](const httplib::Request&,
                                                             httplib::Response& res) {
            res.set_chunked_content_provider(
                "text/plain", [waitForRelease](size_t offset, httplib::DataSink& sink) {
                    if (offset == 0) return sink.write("begun", 5);
                    waitForRelease();
                    return false;
                });
        });
        // /hops/N redirects to /hops/N-1 until it reaches 0, so N is the number of redirects.
        http.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/hops/" + std::to_string(left - 1));
        });
        // Redirects to a non-HTTP scheme on the same host, for the redirect-scheme test.
        http.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server.start();
    }

    // Keeps the other current limits and only cuts the stall time to 1 s, for the tests that are
    // about stalls.
    void shortenStallLimit() {
        TransferLimits limits = transfer.limits();
        limits.stallTime = std::chrono::seconds(1);
        transfer.setLimits(limits);
    }

    LoopbackServer server;
    Gate stall;  // declared after the server: released before the server stops
    CurlTransfer transfer;
};

TEST_F(TransferLimitsTest, BodyUpToTheCapArrives) {
    // A body of exactly kCap bytes passes, so the cap is inclusive; this is checked both with
    // Content-Length and with chunked transfer.
    EXPECT_EQ(fetchText(transfer, server.url("/sized/" + std::to_string(kCap))).size(), kCap);
    EXPECT_EQ(fetchText(transfer, server.url("/chunked/" + std::to_string(kCap))).size(), kCap);
}

TEST_F(TransferLimitsTest, BodyOverTheCapFailsWithClearDescription) {
    for (const std::string path : {"/sized/", "/chunked/"}) {
        // One byte over the cap fails, whether the size is announced up front or only counted as
        // the body arrives.
        const Failure failure = fetchFailure(transfer, server.url(path + std::to_string(kCap + 1)));
        EXPECT_EQ(failure.number(), CURLE_FILESIZE_EXCEEDED) << path;
        EXPECT_EQ(failure.description(),
                  "Maximum file size exceeded: the document is larger than 1 MiB.")
            << path;
    }
}

TEST_F(TransferLimitsTest, RequestMayLowerTheCapForItsOwnBody) {
    struct Case {
        std::string path;
        std::int64_t requestCap;
        const char* failure;  // empty: the body arrives whole
    };
    const std::string small = std::to_string(4096);
    const std::string overSmall = std::to_string(4097);
    const std::string overCap = std::to_string(kCap + 1);
    const std::vector<Case> cases{
        {"/sized/" + small, 4096, ""},
        {"/chunked/" + small, 4096, ""},
        // Announced by Content-Length, and counted as it arrives.
        {"/sized/" + overSmall, 4096, "larger than 4096 bytes."},
        {"/chunked/" + overSmall, 4096, "larger than 4096 bytes."},
        {"/gzip-bomb", 4096, "larger than 4096 bytes."},
        // A request cannot raise the transfer's own cap.
        {"/chunked/" + overCap, 4 * kCap, "larger than 1 MiB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " capped at " + std::to_string(c.requestCap));
        // The fourth field carries the case's own cap, which can only lower the transfer's 1 MiB
        // cap.
        FetchRequest request{server.url(c.path), {}, {}, c.requestCap};
        const FetchResult result = fetch(transfer, request).result;
        // An empty failure text means success is expected, with a body of exactly requestCap
        // bytes, here 4096.
        if (std::string(c.failure).empty()) {
            EXPECT_TRUE(result.ok());
            EXPECT_EQ(static_cast<std::int64_t>(result.body.size()), c.requestCap);
            continue;
        }
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->number(), CURLE_FILESIZE_EXCEEDED);
        EXPECT_TRUE(result.failure->description().ends_with(c.failure))
            << result.failure->description();
    }
}

// Many large bodies at once on a fast network wait for room, and each
// still arrives whole; a fetch held back is not taken for a stalled one.
TEST_F(TransferLimitsTest, BodiesPastTheBudgetWaitAndStillArriveWhole) {
    // With a 512 KiB budget, six 800 KiB bodies (4800 KiB in all) cannot run together, and each
    // one alone already exceeds the budget. The 1 s stall limit makes the test fail if a fetch
    // held back for room is counted as stalled.
    TransferLimits limits = transfer.limits();
    limits.bodiesInFlight = 512 * 1024;
    limits.stallTime = std::chrono::seconds(1);
    transfer.setLimits(limits);
    constexpr int kFetches = 6;
    constexpr std::size_t kBytes = 800 * 1024;
    std::vector<FetchResult> results(kFetches);
    int ended = 0;
    for (int i = 0; i < kFetches; ++i)
        transfer.start({server.url("/sized/" + std::to_string(kBytes)), {}, {}},
                       [&, i](FetchResult result) {
                           results[i] = std::move(result);
                           ++ended;
                       });
    // The counter and the results are captured by reference; waitFor returns once all six
    // callbacks have run.
    ASSERT_TRUE(waitFor([&] { return ended == kFetches; }));
    for (const FetchResult& result : results) {
        EXPECT_FALSE(result.failure) << result.failure->description();
        EXPECT_EQ(result.body, std::string(kBytes, 'a'));
    }
}

TEST_F(TransferLimitsTest, CompressedBodyIsDecoded) {
    EXPECT_EQ(fetchText(transfer, server.url("/gzip")), "<p>Compressed news</p>");
}

TEST_F(TransferLimitsTest, CapCountsTheDecodedBody) {
    // The payload on the wire is tiny, but the cap counts the decoded bytes, which exceed it.
    EXPECT_EQ(fetchFailure(transfer, server.url("/gzip-bomb")).number(), CURLE_FILESIZE_EXCEEDED);
}

TEST_F(TransferLimitsTest, StalledServerFails) {
    shortenStallLimit();
    // The expected description echoes the shortened stall limit as "1 s".
    const Failure failure = fetchFailure(transfer, server.url("/stall"));
    EXPECT_EQ(failure.number(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(failure.description(),
              "The server stopped sending (stall limit) (Timeout was reached: nothing arrived "
              "for 1 s)");
}

TEST_F(TransferLimitsTest, ServerThatNeverAnswersFails) {
    shortenStallLimit();
    // The kernel accepts the connection into the backlog; nobody reads it.
    int port = -1;
    // The socket listens but is never accepted from, so connect succeeds through the backlog and
    // no byte ever comes back.
    const int listener = listenOnLoopback(port);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    const Failure failure = fetchFailure(transfer, url);
    // Closed only after the fetch has ended, so the connection stays pending the whole time.
    close(listener);
    EXPECT_EQ(failure.number(), CURLE_OPERATION_TIMEDOUT);
}

TEST_F(TransferLimitsTest, TenRedirectsAreFollowed) {
    // Ten hops from /hops/10 succeed and /hops/11 fails, so at most ten redirects are followed.
    const Fetched fetched = fetch(transfer, server.url("/hops/10"));
    EXPECT_EQ(fetched.result.body, "arrived");
    // finalUrl is the address of the last hop, not the address first requested.
    EXPECT_EQ(fetched.result.finalUrl, server.url("/hops/0"));
}

TEST_F(TransferLimitsTest, ElevenRedirectsFail) {
    EXPECT_EQ(fetchFailure(transfer, server.url("/hops/11")).number(), CURLE_TOO_MANY_REDIRECTS);
}

TEST_F(TransferLimitsTest, OnlyHttpAndHttpsAreFetched) {
    // Refused by scheme alone, with no server behind any of these addresses.
    for (const std::string url : {"ftp://127.0.0.1/file", "file:///etc/hostname",
                                  "dict://127.0.0.1/", "gopher://127.0.0.1/"})
        EXPECT_EQ(fetchFailure(transfer, url).number(), CURLE_UNSUPPORTED_PROTOCOL) << url;
}

TEST_F(TransferLimitsTest, RedirectToAnotherSchemeIsRefused) {
    // The first request is plain HTTP; the refusal comes at the redirect's target.
    for (const std::string path : {"/to-ftp", "/to-file"})
        EXPECT_EQ(fetchFailure(transfer, server.url(path)).number(), CURLE_UNSUPPORTED_PROTOCOL)
            << path;
}

}  // namespace
}  // namespace bm::test
