/*
 * Drives CurlTransfer against a loopback HTTP server and checks what each fetch returns and the
 * numbered states it reports through its state callback. SetUp registers routes and starts the
 * server: a page, a redirect to that page, a route that answers with any status taken from its
 * path, and a slow route that records how many requests it holds at once. Most tests go through
 * the fetch helper, which starts one fetch and runs the event loop until its end callback fires.
 * States and host names are therefore gathered per fetch. The transfer keeps connections alive
 * between fetches within one test, so the order of fetches decides which states appear.
 */
#include "net/curl_transfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fetch_helpers.h"
#include "support/loopback_server.h"

namespace bm::test {
namespace {

using States = std::vector<int>;

class CurlTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.http().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>a page</title>", "text/html");
        });
        // set_redirect sends the client to /page on the same server; the redirect tests follow
        // this hop.
        server.http().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/page");
        });
        // The raw string is a regular expression, and req.matches[1] holds its digits. So
        // /status/404 answers with status 404 and a body, which the error-status tests expect the
        // transfer to drop.
        server.http().Get(R"(/status/(\d+))",
                          [](const httplib::Request& req, httplib::Response& res) {
                              res.status = std::stoi(req.matches[1]);
                              res.set_content("an error page", "text/html");
                          });
        // Answers after a while, counting how many requests it holds at once.
        server.http().Get(R"(/slow/(\d+))",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              // The server may run this handler on several threads, so m_serving
                              // is atomic. The peak is updated under the mutex because reading it
                              // and then storing the maximum are two separate steps.
                              const int now = ++m_serving;
                              {
                                  std::lock_guard lock(m_mutex);
                                  m_mostAtOnce = std::max(m_mostAtOnce, now);
                              }
                              // The 150 ms hold is what makes fetches overlap. With six fetches, a
                              // peak above 1 shows they ran concurrently, and a peak of at most 2
                              // shows that the per-host limit held.
                              std::this_thread::sleep_for(std::chrono::milliseconds(150));
                              --m_serving;
                              res.set_content("slow " + req.matches[1].str(), "text/plain");
                          });
        server.start();
    }

    // Reads under the same mutex the handler writes under, since handler threads may still be
    // running.
    int mostAtOnce() {
        std::lock_guard lock(m_mutex);
        return m_mostAtOnce;
    }

    // Declared before transfer, so the transfer is destroyed first and its connections close while
    // the server is still up.
    LoopbackServer server;
    CurlTransfer transfer;

private:
    std::atomic<int> m_serving{0};
    std::mutex m_mutex;
    int m_mostAtOnce = 0;
};

// A fresh transfer has nothing cached, so this is the full list a single kept-alive fetch reports.
// The other tests are read against it.
TEST_F(CurlTransferTest, FirstFetchReportsEveryStageInOrder) {
    const Fetched fetched = fetch(transfer, server.url("/page"));
    EXPECT_EQ(fetched.result.body, "<title>a page</title>");
    EXPECT_EQ(fetched.result.contentType, "text/html");
    EXPECT_EQ(fetched.result.status, 200);
    EXPECT_EQ(fetched.states, (States{1, 2, 3, 4, 5, 6, 7, 8, 12}));
}

// The first fetch leaves its connection open, so the second starts at state 5; states 1 to 4 do
// not recur on a reused connection.
TEST_F(CurlTransferTest, ReusedConnectionSkipsLookUpAndConnect) {
    fetch(transfer, server.url("/page"));
    const Fetched again = fetch(transfer, server.url("/page"));
    EXPECT_EQ(again.result.body, "<title>a page</title>");
    EXPECT_EQ(again.states, (States{5, 6, 7, 8, 12}));
}

// The server closes after every answer, so both fetches report 9 and 10 before the final 12. The
// second drops only state 1 and goes through 2 to 4 again.
TEST_F(CurlTransferTest, ClosedConnectionReportsDisconnectBeforeComplete) {
    server.http().set_keep_alive_max_count(1);  // the server answers "Connection: close"
    EXPECT_EQ(fetch(transfer, server.url("/page")).states,
              (States{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(fetch(transfer, server.url("/page")).states,
              (States{2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

// The redirect's first answer arrives over a connection the server closes. That hop reports 9 and
// 10 without reaching 8, then the second hop starts again at 2. Both hops appear as one ordered
// list.
TEST_F(CurlTransferTest, RedirectOverClosedConnectionsKeepsFetchOrder) {
    server.http().set_keep_alive_max_count(1);
    EXPECT_EQ(fetch(transfer, server.url("/moved")).states,
              (States{1, 2, 3, 4, 5, 6, 7, 9, 10, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

// The first fetch leaves a kept-alive connection, and stopping the server makes the next fetch
// fail to connect. That earlier connection's close must not be reported to the new fetch: neither
// Disconnecting nor Disconnected may appear, and the last state is Error.
TEST_F(CurlTransferTest, CloseOfAnEarlierKeptConnectionIsNotReported) {
    server.http().set_keep_alive_timeout(1);  // so stopping does not wait long
    fetch(transfer, server.url("/page"));
    server.stop();  // closes the kept-alive connection from the server's end
    const Fetched fetched = fetch(transfer, server.url("/page"));
    ASSERT_TRUE(fetched.result.failure);
    EXPECT_EQ(fetched.result.failure->number(), CURLE_COULDNT_CONNECT);
    ASSERT_FALSE(fetched.states.empty());
    EXPECT_EQ(fetched.states.back(), Transfer::Error);
    for (const int state : fetched.states) {
        EXPECT_NE(state, Transfer::Disconnecting);
        EXPECT_NE(state, Transfer::Disconnected);
    }
}

// The state callback records any state that arrives after the end callback has run. Destroying the
// transfer at the closing brace closes its kept connection, and that close must not reach a fetch
// that has already ended.
TEST_F(CurlTransferTest, NothingIsReportedOnceTheFetchHasEnded) {
    std::vector<int> late;
    {
        CurlTransfer other;
        bool ended = false;
        other.start(
            {server.url("/page"), {}, {}}, [&](FetchResult) { ended = true; },
            [&](int state, const std::string&) {
                if (ended) late.push_back(state);
            });
        ASSERT_TRUE(waitFor([&] { return ended; }));
    }  // destroying it closes its kept-alive connection
    EXPECT_TRUE(late.empty());
}

// Every host passed with a state, including those of the first states, must equal the server's
// host-and-port text, and the final URL must be the one requested.
TEST_F(CurlTransferTest, HostNameCarriesThePortTheAddressNames) {
    const Fetched fetched = fetch(transfer, server.url("/page"));
    for (const std::string& host : fetched.hosts) EXPECT_EQ(host, server.hostPort());
    EXPECT_EQ(fetched.result.finalUrl, server.url("/page"));
}

// Following the redirect repeats states 5 to 7 on the open connection without 1 to 4. Only the
// final hop reaches 8 and then 12.
TEST_F(CurlTransferTest, RedirectIsFollowedOnTheSameConnection) {
    const Fetched fetched = fetch(transfer, server.url("/moved"));
    EXPECT_EQ(fetched.result.body, "<title>a page</title>");
    EXPECT_EQ(fetched.result.finalUrl, server.url("/page"));
    EXPECT_EQ(fetched.states, (States{1, 2, 3, 4, 5, 6, 7, 5, 6, 7, 8, 12}));
}

// The second server redirects to the fixture server's port, so the hop needs its own look-up and
// connection. The list restarts at 1, and the last host reported is the fixture server's.
TEST_F(CurlTransferTest, RedirectToAnotherServerMovesTheHostName) {
    LoopbackServer other;
    other.http().set_keep_alive_timeout(1);  // so stopping does not wait long
    other.http().Get("/away", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(server.url("/page"));
    });
    other.start();
    const Fetched fetched = fetch(transfer, other.url("/away"));
    EXPECT_EQ(fetched.result.body, "<title>a page</title>");
    EXPECT_EQ(fetched.hosts.back(), server.hostPort());
    EXPECT_EQ(fetched.result.finalUrl, server.url("/page"));
    // Another port is another look-up: the resolver cache is kept by host and port.
    EXPECT_EQ(fetched.states, (States{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 8, 12}));
}

// One status to request from the status route, with the full description its failure must carry.
struct StatusCase {
    int status;
    const char* description;
};

// Lets gtest print the status in failure messages instead of the struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.status;
}

class ErrorStatusTest : public CurlTransferTest,
                        public ::testing::WithParamInterface<StatusCase> {};

// A status of 400 or more ends as a failure whose number is the status itself, and the body is
// dropped. The state list still ends with Complete, not Error.
TEST_P(ErrorStatusTest, StatusOf400OrMoreFailsWithStatusAndReason) {
    const Fetched fetched =
        fetch(transfer, server.url("/status/" + std::to_string(GetParam().status)));
    ASSERT_TRUE(fetched.result.failure);
    EXPECT_EQ(fetched.result.failure->number(), GetParam().status);
    EXPECT_EQ(fetched.result.failure->description(), GetParam().description);
    EXPECT_TRUE(fetched.result.body.empty());
    EXPECT_EQ(fetched.states.back(), Transfer::Complete);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ErrorStatusTest,
                         ::testing::Values(StatusCase{400, "HTTP 400 Bad Request"},
                                           StatusCase{403, "HTTP 403 Forbidden"},
                                           StatusCase{404, "HTTP 404 Not Found"},
                                           StatusCase{500, "HTTP 500 Internal Server Error"},
                                           StatusCase{503, "HTTP 503 Service Unavailable"}));

// 203 is below 400, so the same route's body comes back as the document instead of a failure.
TEST_F(CurlTransferTest, StatusBelow400IsADocument) {
    EXPECT_EQ(fetchText(transfer, server.url("/status/203")), "an error page");
}

// Nothing listens on the chosen port, so the connect is refused. The list stops after state 3 and
// ends with 11, and the description keeps libcurl's own wording for CURLE_COULDNT_CONNECT.
TEST_F(CurlTransferTest, RefusedConnectionReportsErrorState) {
    const Fetched fetched =
        fetch(transfer, "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/");
    ASSERT_TRUE(fetched.result.failure);
    EXPECT_EQ(fetched.result.failure->number(), CURLE_COULDNT_CONNECT);
    EXPECT_NE(fetched.result.failure->description().find("Couldn't connect to server"),
              std::string::npos)
        << fetched.result.failure->description();
    EXPECT_EQ(fetched.states, (States{1, 2, 3, 11}));
}

// Six slow fetches are started without waiting. Each end callback captures its own i by value, so
// each body lands in its own slot. A peak above 1 proves several were served at once, and
// fetchesUnderWay returns to 0 once all have ended.
TEST_F(CurlTransferTest, ManyFetchesRunAtOnceEachEndingThroughItsOwnCallback) {
    std::vector<std::string> bodies(6);
    int ended = 0;
    for (int i = 0; i < 6; ++i) {
        transfer.start({server.url("/slow/" + std::to_string(i)), {}, {}},
                       [&, i](FetchResult result) {
                           bodies[i] = result.body;
                           ++ended;
                       });
    }
    EXPECT_EQ(ended, 0);  // nothing ends inside start()
    ASSERT_TRUE(waitFor([&] { return ended == 6; }));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bodies[i], "slow " + std::to_string(i));
    EXPECT_GT(mostAtOnce(), 1);
    EXPECT_EQ(transfer.fetchesUnderWay(), 0u);
}

// With two connections per host, the six 150 ms requests queue, and the slow route never holds
// more than two at once.
TEST_F(CurlTransferTest, ConnectionsToOneHostAreLimited) {
    transfer.setConnectionsPerHost(2);
    int ended = 0;
    for (int i = 0; i < 6; ++i)
        transfer.start({server.url("/slow/" + std::to_string(i)), {}, {}},
                       [&](FetchResult) { ++ended; });
    ASSERT_TRUE(waitFor([&] { return ended == 6; }));
    EXPECT_LE(mostAtOnce(), 2);
}

// Cancelling right after start must silence both callbacks, and a repeated cancel of the same id
// does nothing. A second fetch is run to its end so that a late callback of the cancelled fetch
// would have had time to run before called is checked.
TEST_F(CurlTransferTest, CancelledFetchNeverCallsBack) {
    bool called = false;
    const auto id = transfer.start(
        {server.url("/slow/1"), {}, {}}, [&](FetchResult) { called = true; },
        [&](int, const std::string&) { called = true; });
    transfer.cancel(id);
    transfer.cancel(id);  // twice, or unknown: nothing happens
    EXPECT_EQ(transfer.fetchesUnderWay(), 0u);
    bool next = false;
    transfer.start({server.url("/page"), {}, {}}, [&](FetchResult) { next = true; });
    ASSERT_TRUE(waitFor([&] { return next; }));
    EXPECT_FALSE(called);
}

// The first fetch's end callback cancels the slow fetch and starts a redirected one from inside a
// callback. doomed is assigned after the first start returns, but callbacks only run later on the
// event loop, so it already holds the slow fetch's id when it is read.
TEST_F(CurlTransferTest, CallbackMayStartAndCancelOtherFetches) {
    std::vector<std::string> order;
    Transfer::FetchId doomed = 0;
    transfer.start({server.url("/page"), {}, {}}, [&](FetchResult) {
        order.push_back("first");
        transfer.cancel(doomed);
        transfer.start({server.url("/moved"), {}, {}},
                       [&](FetchResult result) { order.push_back("third " + result.body); });
    });
    doomed = transfer.start({server.url("/slow/9"), {}, {}},
                            [&](FetchResult) { order.push_back("doomed"); });
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third <title>a page</title>"}));
}

// A throw from the state callback at Receiving must neither keep the fetch from ending nor break
// the transfer. A second fetch of the page checks the latter.
TEST_F(CurlTransferTest, ExceptionFromAStateHandlerLeavesTheTransferUsable) {
    bool ended = false;
    transfer.start(
        {server.url("/page"), {}, {}}, [&](FetchResult) { ended = true; },
        [](int state, const std::string&) {
            if (state == Transfer::Receiving) throw std::runtime_error("handler failed");
        });
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(fetchText(transfer, server.url("/page")), "<title>a page</title>");
}

// The route answers 304 only when both validators match what it hands out. The second fetch sends
// back the first result's ETag and Last-Modified, so it gets 304, reported as notModified with an
// empty body.
TEST_F(CurlTransferTest, ConditionalRequestSendsItsValidatorsAndKeepsTheAnswers) {
    server.http().Get("/tagged", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("If-None-Match") == "\"v1\"" &&
            req.get_header_value("If-Modified-Since") == "Mon, 05 Mar 2001 06:00:00 GMT") {
            res.status = 304;
            return;
        }
        res.set_header("ETag", "\"v1\"");
        res.set_header("Last-Modified", "Mon, 05 Mar 2001 06:00:00 GMT");
        res.set_content("fresh", "text/html");
    });
    const Fetched first = fetch(transfer, server.url("/tagged"));
    EXPECT_EQ(first.result.etag, "\"v1\"");
    EXPECT_EQ(first.result.lastModified, "Mon, 05 Mar 2001 06:00:00 GMT");
    EXPECT_FALSE(first.result.notModified());
    const Fetched again = fetch(transfer, FetchRequest{server.url("/tagged"), first.result.etag,
                                                       first.result.lastModified});
    EXPECT_TRUE(again.result.notModified());
    EXPECT_TRUE(again.result.body.empty());
}

// 3 is not one of the known modes, so setAccessMode throws Failure and the earlier mode stays in
// place.
TEST_F(CurlTransferTest, AccessModeAcceptsOnlyKnownModes) {
    transfer.setAccessMode(Transfer::NamedProxy);
    EXPECT_EQ(transfer.accessMode(), Transfer::NamedProxy);
    EXPECT_THROW(transfer.setAccessMode(3), Failure);
    EXPECT_EQ(transfer.accessMode(), Transfer::NamedProxy);
}

// An empty proxy name under NamedProxy is rejected through the end callback after start returns,
// not by a throw and not inside start. The failure number is failure::kInvalidArgument.
TEST_F(CurlTransferTest, NamedProxyModeWithoutProxyNameFailsThroughTheCallback) {
    transfer.setProxyName("");
    transfer.setAccessMode(Transfer::NamedProxy);
    bool ended = false;
    std::optional<Failure> failure;
    transfer.start({server.url("/page"), {}, {}}, [&](FetchResult result) {
        failure = result.failure;
        ended = true;
    });
    EXPECT_FALSE(ended);
    ASSERT_TRUE(waitFor([&] { return ended; }));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number(), failure::kInvalidArgument);
}

}  // namespace
}  // namespace bm::test
