#include "net/curl_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fetch_helpers.h"
#include "loopback_server.h"

namespace bm::test {
namespace {

using States = std::vector<int>;

class CurlTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.http().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>a page</title>", "text/html");
        });
        server.http().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/page");
        });
        server.http().Get(R"(/status/(\d+))",
                          [](const httplib::Request& req, httplib::Response& res) {
                              res.status = std::stoi(req.matches[1]);
                              res.set_content("an error page", "text/html");
                          });
        server.start();
        log.attach(transfer);
    }

    LoopbackServer server;
    CurlTransfer transfer;
    StateLog log;
};

TEST_F(CurlTransferTest, FirstFetchReportsEveryStageInOrder) {
    EXPECT_EQ(transfer.fetchText(server.url("/page")), "<title>a page</title>");
    EXPECT_EQ(log.states, (States{1, 2, 3, 4, 5, 6, 7, 8, 12}));
}

TEST_F(CurlTransferTest, ReusedConnectionSkipsLookUpAndConnect) {
    transfer.fetchText(server.url("/page"));
    log.take();
    EXPECT_EQ(transfer.fetchText(server.url("/page")), "<title>a page</title>");
    EXPECT_EQ(log.states, (States{5, 6, 7, 8, 12}));
}

TEST_F(CurlTransferTest, ClosedConnectionReportsDisconnectBeforeComplete) {
    server.http().set_keep_alive_max_count(1);  // the server answers "Connection: close"
    transfer.fetchText(server.url("/page"));
    EXPECT_EQ(log.take(), (States{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
    transfer.fetchText(server.url("/page"));
    EXPECT_EQ(log.take(), (States{2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

TEST_F(CurlTransferTest, RedirectOverClosedConnectionsKeepsFetchOrder) {
    server.http().set_keep_alive_max_count(1);
    transfer.fetchText(server.url("/moved"));
    EXPECT_EQ(log.states, (States{1, 2, 3, 4, 5, 6, 7, 9, 10, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

TEST_F(CurlTransferTest, CloseOfAnEarlierKeptConnectionIsNotReported) {
    server.http().set_keep_alive_timeout(1);  // so stopping does not wait long
    transfer.fetchText(server.url("/page"));
    server.stop();  // closes the kept-alive connection from the server's end
    log.take();
    const Failure failure = fetchFailure(transfer, server.url("/page"));
    EXPECT_EQ(failure.number(), CURLE_COULDNT_CONNECT);
    const States states = log.take();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), Transfer::Error);
    for (const int state : states) {
        EXPECT_NE(state, Transfer::Disconnecting);
        EXPECT_NE(state, Transfer::Disconnected);
    }
}

TEST_F(CurlTransferTest, NothingIsReportedOnceTheFetchHasReturned) {
    {
        CurlTransfer other;
        log.attach(other);
        other.fetchText(server.url("/page"));
        log.take();
    }  // destroying it closes its kept-alive connection
    EXPECT_TRUE(log.states.empty());
}

TEST_F(CurlTransferTest, HostNameCarriesThePortTheAddressNames) {
    transfer.setRequestUrl(server.url("/page"));
    EXPECT_EQ(transfer.requestUrl(), server.url("/page"));
    transfer.fetchText(transfer.requestUrl());
    EXPECT_EQ(transfer.hostName(), server.hostPort());
    for (const std::string& host : log.hosts) EXPECT_EQ(host, server.hostPort());
    EXPECT_EQ(transfer.effectiveUrl(), server.url("/page"));
}

TEST_F(CurlTransferTest, RedirectIsFollowedOnTheSameConnection) {
    EXPECT_EQ(transfer.fetchText(server.url("/moved")), "<title>a page</title>");
    EXPECT_EQ(transfer.effectiveUrl(), server.url("/page"));
    EXPECT_EQ(log.states, (States{1, 2, 3, 4, 5, 6, 7, 5, 6, 7, 8, 12}));
}

TEST_F(CurlTransferTest, RedirectToAnotherServerMovesTheHostName) {
    LoopbackServer other;
    other.http().set_keep_alive_timeout(1);  // so stopping does not wait long
    other.http().Get("/away", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(server.url("/page"));
    });
    other.start();
    EXPECT_EQ(transfer.fetchText(other.url("/away")), "<title>a page</title>");
    EXPECT_EQ(transfer.hostName(), server.hostPort());
    EXPECT_EQ(transfer.effectiveUrl(), server.url("/page"));
    // Another port is another look-up: the resolver cache is kept by host and port.
    EXPECT_EQ(log.states, (States{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 8, 12}));
}

struct StatusCase {
    int status;
    const char* description;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.status;
}

class ErrorStatusTest : public CurlTransferTest,
                        public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ErrorStatusTest, StatusOf400OrMoreFailsWithStatusAndReason) {
    const Failure failure =
        fetchFailure(transfer, server.url("/status/" + std::to_string(GetParam().status)));
    EXPECT_EQ(failure.number(), GetParam().status);
    EXPECT_EQ(failure.description(), GetParam().description);
    EXPECT_EQ(log.states.back(), Transfer::Complete);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ErrorStatusTest,
                         ::testing::Values(StatusCase{400, "HTTP 400 Bad Request"},
                                           StatusCase{403, "HTTP 403 Forbidden"},
                                           StatusCase{404, "HTTP 404 Not Found"},
                                           StatusCase{500, "HTTP 500 Internal Server Error"},
                                           StatusCase{503, "HTTP 503 Service Unavailable"}));

TEST_F(CurlTransferTest, StatusBelow400IsADocument) {
    EXPECT_EQ(transfer.fetchText(server.url("/status/203")), "an error page");
}

TEST_F(CurlTransferTest, RefusedConnectionReportsErrorState) {
    const std::string url = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/";
    const Failure failure = fetchFailure(transfer, url);
    EXPECT_EQ(failure.number(), CURLE_COULDNT_CONNECT);
    EXPECT_NE(failure.description().find("Couldn't connect to server"), std::string::npos)
        << failure.description();
    EXPECT_EQ(log.states, (States{1, 2, 3, 11}));
}

TEST_F(CurlTransferTest, YieldRunsBetweenPollsOfASlowFetch) {
    server.http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 5) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            sink.write("x", 1);
            return true;
        });
    });
    int yields = 0;
    transfer.setYield([&] { ++yields; });
    EXPECT_EQ(transfer.fetchText(server.url("/slow")), "xxxxx");
    EXPECT_GT(yields, 0);
}

TEST_F(CurlTransferTest, FetchFromInsideTheYieldIsRefused) {
    std::vector<long> refusals;
    transfer.setYield([&] {
        try {
            transfer.fetchText(server.url("/page"));
        } catch (const Failure& failure) {
            refusals.push_back(failure.number());
        }
    });
    EXPECT_EQ(transfer.fetchText(server.url("/moved")), "<title>a page</title>");
    ASSERT_FALSE(refusals.empty());
    for (const long number : refusals) EXPECT_EQ(number, failure::kRefused);
}

TEST_F(CurlTransferTest, ExceptionFromStateHandlerLeavesTheTransferUsable) {
    transfer.setStateHandler([](int state) {
        if (state == Transfer::Receiving) throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(transfer.fetchText(server.url("/page")), std::runtime_error);
    transfer.setStateHandler({});
    EXPECT_EQ(transfer.fetchText(server.url("/page")), "<title>a page</title>");
}

TEST_F(CurlTransferTest, AccessModeAcceptsOnlyKnownModes) {
    transfer.setAccessMode(Transfer::NamedProxy);
    EXPECT_EQ(transfer.accessMode(), Transfer::NamedProxy);
    EXPECT_THROW(transfer.setAccessMode(3), Failure);
    EXPECT_EQ(transfer.accessMode(), Transfer::NamedProxy);
}

TEST_F(CurlTransferTest, NamedProxyModeWithoutProxyNameFails) {
    transfer.setProxyName("");
    transfer.setAccessMode(Transfer::NamedProxy);
    EXPECT_EQ(fetchFailure(transfer, server.url("/page")).number(), failure::kInvalidArgument);
}

}  // namespace
}  // namespace bm::test
