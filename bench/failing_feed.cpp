// The processor time of the real program's unattended cycle over a feed
// whose every article fails at once (its links on a loopback port nothing
// listens on), at N and at ten times N items: the work of a failed article
// must not grow with the number of articles, so ten times the items may cost
// at most ten times the time.
//
// Usage: bm_bench_failing_feed PROGRAM [--items N]   (N: 2000 unless given)
// Prints, for N and 10 N items, the exit status, the wall time and the
// processor time of the program's process, then the ratio of the two.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_site.h"
#include "unattended_process.h"

namespace {

// A loopback port bound but not listening: every connection to it is
// refused at once, for as long as the socket stays open.
struct ClosedPort {
    int socket = -1;
    int port = 0;
};

ClosedPort bindClosedPort() {
    ClosedPort closed;
    closed.socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (closed.socket < 0 || bind(closed.socket, reinterpret_cast<sockaddr*>(&address), length) ||
        getsockname(closed.socket, reinterpret_cast<sockaddr*>(&address), &length))
        std::exit(2);
    closed.port = ntohs(address.sin_port);
    return closed;
}

struct CycleCost {
    int status = -1;
    double seconds = 0;
    double processorSeconds = 0;
    int failedLines = 0;  // lines of the log that tell an article failed
    std::string lastLine;
};

// Reads the program's log: how many articles it told failed, and its last line.
void readCycleLog(const std::filesystem::path& log, CycleCost& cost) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.find("127.0.0.1") != std::string::npos) ++cost.failedLines;
        cost.lastLine = line;
    }
}

CycleCost runCycle(const std::string& program, const std::filesystem::path& home) {
    const std::string log = (home / "status.log").string();
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0) std::exit(2);
    const bm::bench::UnattendedProcess process = bm::bench::startUnattended(program, home, output);
    close(output);
    const bm::bench::UnattendedExit ended = bm::bench::waitUnattended(process);
    CycleCost cost;
    cost.status = ended.status;
    cost.seconds = ended.seconds;
    cost.processorSeconds = ended.processorSeconds;
    return cost;
}

CycleCost measure(const std::string& program, int items, const ClosedPort& closed) {
    bm::bench::SiteShape shape;
    shape.articles = items;
    shape.latencyMs = 0;
    shape.articleBase = "http://127.0.0.1:" + std::to_string(closed.port);
    shape.feed = true;
    bm::bench::BenchSite site = bm::bench::startBenchSite(shape);
    char pattern[] = "/tmp/bm-bench-failing-XXXXXX";
    if (!mkdtemp(pattern)) std::exit(2);
    const std::filesystem::path home = pattern;
    // No history: every run tries every item.
    bm::bench::writeUnattendedHome(home, "failing", site.base() + "/index.html",
                                   shape.articleBase + "/a/", "[Harvest]\nHistory=false\n");
    CycleCost cost = runCycle(program, home);
    readCycleLog(home / "status.log", cost);
    bm::bench::stopBenchSite(site);
    std::filesystem::remove_all(home);
    std::printf(
        "%d failing items: status %d, %.2f s, %.2f s processor; %d log lines name the "
        "closed port\n  log: %s\n",
        items, cost.status, cost.seconds, cost.processorSeconds, cost.failedLines,
        cost.lastLine.c_str());
    std::fflush(stdout);
    return cost;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bm_bench_failing_feed PROGRAM [--items N]\n");
        return 2;
    }
    const int items = argc >= 4 && std::string(argv[2]) == "--items" ? std::atoi(argv[3]) : 2000;
    const ClosedPort closed = bindClosedPort();
    const CycleCost small = measure(argv[1], items, closed);
    const CycleCost large = measure(argv[1], items * 10, closed);
    close(closed.socket);
    const double ratio =
        small.processorSeconds > 0 ? large.processorSeconds / small.processorSeconds : 0.0;
    std::printf("processor time of %d items / of %d: %.2fx (at most 10x wanted)\n", items * 10,
                items, ratio);
    return 0;
}
