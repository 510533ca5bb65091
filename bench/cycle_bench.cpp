// A whole cycle with the real transfer against a loopback news site whose
// every answer is held back (a near, fast news server), at one connection
// and at several, beside a command-line fetcher (curl --parallel) on the
// same addresses. Prints the harvest time (from "Parsing HTML document..."
// to the start of the build), the peak resident memory of each run, and
// whether the book sources are the same byte for byte.
//
// Usage: bm_bench_cycle [--articles N] [--kilobytes K] [--latency MS]
//                       [--connections C ...] [--unmarked]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_site.h"
#include "engine/clock.h"
#include "engine/cycle_run.h"
#include "net/curl_transfer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Defaults used when no flag is given. The first --connections flag replaces the list {1, 8}.
struct Settings {
    int articles = 200;
    int kilobytes = 20;
    int latencyMs = 50;
    std::vector<int> connections{1, 8};
    bool unmarked = false;
};

// Converts the kilobytes count to bytes, e.g. 20 becomes 20480. No image and no articleBase are
// set, so the site links to itself.
bm::bench::SiteShape shapeOf(const Settings& settings) {
    bm::bench::SiteShape shape;
    shape.articles = settings.articles;
    shape.articleBytes = static_cast<std::size_t>(settings.kilobytes) * 1024;
    shape.latencyMs = settings.latencyMs;
    shape.unmarked = settings.unmarked;
    return shape;
}

// Records where the build begins and what the book source holds then.
class MeasuredBuild final : public bm::BuildPhase {
public:
    explicit MeasuredBuild(bm::Clock& clock) : m_clock(clock) {}
    // The cycle gets no converter for this build, since the build only reads the book source.
    bool needsConverter() const override { return false; }
    void build(const bm::BookJob& job, bm::CycleObserver&, Done done) override {
        started = Clock::now();
        // Read in pieces: holding the book would count its size as the cycle's memory.
        std::ifstream in(job.bookSourcePath, std::ios::binary);
        std::vector<char> piece(1 << 16);
        // Hashes the book by xoring each byte into the value and then multiplying, so equal hashes
        // across runs show the sources are equal byte for byte.
        std::size_t hash = 1469598103934665603ull;
        // read() fails on the last partial piece, but gcount() still counts its bytes. A
        // 70,000-byte file is hashed as 65,536 bytes and then 4,464.
        while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) ||
               in.gcount() > 0) {
            const auto got = static_cast<std::size_t>(in.gcount());
            for (std::size_t i = 0; i < got; ++i)
                hash = (hash ^ static_cast<unsigned char>(piece[i])) * 1099511628211ull;
            bookBytes += got;
        }
        bookHash = hash;
        records = job.records.size();
        // Reports Built through the clock rather than inside build(). m_call holds the pending
        // call so abandon() can cancel it by destroying it.
        m_call = m_clock.callAfter(0, [done] { done(bm::BuildOutcome::Built); });
    }
    void stop() override {}
    void abandon() override { m_call.reset(); }

    // Read by runCycle after the event loop ends. started marks the end of the harvest time.
    Clock::time_point started;
    std::size_t bookBytes = 0;
    std::size_t bookHash = 0;
    std::size_t records = 0;

private:
    bm::Clock& m_clock;
    std::unique_ptr<bm::ScheduledCall> m_call;
};

// Notes when the index phase begins; ends the event loop with the cycle.
class BenchObserver final : public bm::CycleObserver {
public:
    void errorReported(const std::string& text) override { std::cerr << text << '\n'; }
    void startRefused(const std::string&, const std::string& status) override {
        std::cerr << status << '\n';
    }
    void cycleRunning(const std::string&, const std::string&) override {}
    void statusChanged(const std::string& text) override {
        // The start of the harvest time. If this status is never seen, parsing keeps its default
        // value and the printed seconds are meaningless.
        if (text == "Parsing HTML document...") parsing = Clock::now();
    }
    void sectionsChanged(const std::vector<bm::QueueEntry>&) override {}
    void documentsAdded(const std::vector<std::string>&) override {}
    void documentDone() override {}
    void progressChanged(int, int) override {}
    void cycleFinished(bm::CycleResult finished) override {
        // Keeps the outcome for the exit status and ends the event loop that runCycle entered.
        result = finished;
        QCoreApplication::quit();
    }

    Clock::time_point parsing;
    std::optional<bm::CycleResult> result;
};

// One cycle, in a process of its own so its peak memory is its own. Writes
// "seconds records bookBytes bookHash peakKiB" to out.
void runCycle(int port, int connections, int out) {
    // QCoreApplication keeps a reference to argc, so argc must outlive the application object in
    // this scope.
    int argc = 1;
    char name[] = "bm_bench_cycle";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    char pattern[] = "/tmp/bm-bench-cycle-XXXXXX";
    if (!mkdtemp(pattern)) std::_Exit(2);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    bm::CycleInputs inputs;
    inputs.options.outputFile = std::string(pattern) + "/book.epub";
    inputs.options.outputFolder = std::string(pattern) + "/";
    inputs.options.outputName = "book.epub";
    inputs.harvest.connections = connections;
    // One section whose index is the bench site's /index.html and whose article prefix is /a/.
    inputs.sections = {
        {bm::QueueEntry{"Bench", 0}, bm::SiteEntry{"Bench", base + "/index.html", base + "/a/"}, {}}};
    bm::CurlTransfer transfer;
    // Both the harvest setting and the transfer's per-host limit get the same count, so the run
    // measures exactly that many parallel connections.
    transfer.setConnectionsPerHost(connections);
    bm::SystemClock clock;
    MeasuredBuild build(clock);
    BenchObserver observer;
    bm::CycleRun cycle(inputs, transfer, clock, bm::BuildRoads{build, nullptr}, observer, pattern);
    cycle.start();
    // Enters the loop only when the cycle is still running after start. If it already finished,
    // cycleFinished has called quit before any loop ran.
    if (!cycle.finished()) QCoreApplication::exec();
    std::filesystem::remove_all(pattern);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double seconds = std::chrono::duration<double>(build.started - observer.parsing).count();
    std::ostringstream line;
    line << seconds << ' ' << build.records << ' ' << build.bookBytes << ' ' << build.bookHash
         << ' ' << usage.ru_maxrss << '\n';
    const std::string text = line.str();
    if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(2);
    // The pipe carries the figures, and the exit status carries whether the cycle built. _Exit
    // skips the destructors of objects the fork copied.
    std::_Exit(observer.result == bm::CycleResult::Built ? 0 : 1);
}

struct RunFigures {
    double seconds = 0;
    std::size_t records = 0;
    std::size_t bookBytes = 0;
    std::size_t bookHash = 0;
    long peakKiB = 0;
};

RunFigures measureCycle(int port, int connections) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(2);
    // runCycle always ends the child with _Exit, so only the parent continues past this block.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        runCycle(port, connections, pipeFds[1]);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[256];
    // Reads until end of file, which comes when the child exits and its write end closes.
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    RunFigures figures;
    // The exit status is not used. A child that wrote nothing, or a failed fork, leaves all
    // figures at zero, which the byte-identity check then reports.
    std::istringstream(text) >> figures.seconds >> figures.records >> figures.bookBytes >>
        figures.bookHash >> figures.peakKiB;
    return figures;
}

Settings parse(int argc, char** argv) {
    Settings settings;
    bool connectionsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // A flag that needs a number but comes last falls through to the usage message.
        const bool value = i + 1 < argc;
        if (word == "--articles" && value)
            settings.articles = std::atoi(argv[++i]);
        else if (word == "--kilobytes" && value)
            settings.kilobytes = std::atoi(argv[++i]);
        else if (word == "--latency" && value)
            settings.latencyMs = std::atoi(argv[++i]);
        else if (word == "--unmarked")
            settings.unmarked = true;
        else if (word == "--connections" && value) {
            // Repeated flags add up: "--connections 2 --connections 4" gives {2, 4}, not {1, 8, 2,
            // 4}.
            if (!connectionsGiven) settings.connections.clear();
            connectionsGiven = true;
            settings.connections.push_back(std::atoi(argv[++i]));
        } else {
            std::cerr << "usage: bm_bench_cycle [--articles N] [--kilobytes K] [--latency MS] "
                         "[--connections C ...] [--unmarked]\n";
            std::exit(2);
        }
    }
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = parse(argc, argv);
    bm::bench::BenchSite site = bm::bench::startBenchSite(shapeOf(settings));
    const int port = site.port;
    std::printf("site: %d articles of %d KB, every answer held back %d ms\n", settings.articles,
                settings.kilobytes, settings.latencyMs);
    std::vector<RunFigures> runs;
    for (const int connections : settings.connections) {
        // Each connection count runs in a fresh child against the same site, so every run starts
        // from the same memory state.
        runs.push_back(measureCycle(port, connections));
        const RunFigures& run = runs.back();
        std::printf(
            "cycle, Connections=%-2d harvest %6.3f s  records %zu  book %zu bytes  "
            "peak RSS %.1f MB\n",
            connections, run.seconds, run.records, run.bookBytes, run.peakKiB / 1024.0);
    }
    // The site has no image, so curl fetches the index and the articles: articles + 1 addresses,
    // eight at a time.
    const double fetcher =
        bm::bench::curlSeconds(bm::bench::benchAddresses(shapeOf(settings), site), 8);
    std::printf("curl --parallel-max 8          %6.3f s  (%d pages)\n", fetcher,
                settings.articles + 1);
    bool same = true;
    // Every run must match the first run's hash and have a non-empty book. parse never leaves the
    // list empty, so front() always exists.
    for (const RunFigures& run : runs)
        same = same && run.bookHash == runs.front().bookHash && run.bookBytes > 0;
    std::printf("book sources byte-identical across runs: %s\n", same ? "yes" : "NO");
    bm::bench::stopBenchSite(site);
    return same ? 0 : 1;
}
