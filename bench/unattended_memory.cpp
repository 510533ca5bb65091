// Peak memory of the real program in one unattended cycle that writes an
// EPUB, against a loopback site of pages of a given size: the pages' bytes
// must be held once, and the parsed tree freed as soon as a page is read.
//
// With --image-kilobytes each article shows a photo of about that size (a
// JPEG each, fetched and prepared for the book); with --curl, curl fetches
// the same addresses (--parallel-max C) in the same run, for the ratio of
// the two times.
//
// Usage: bm_bench_memory PROGRAM [--pages N] [--kilobytes K] [--marked]
//        [--connections C] [--latency MS] [--image-kilobytes K] [--curl]
// Prints the exit status, the wall time, the book's size and the peak RSS
// of the program's process; with --curl, curl's time and the ratio.
//
// The harvest of photos: bm_bench_memory build/src/app/brindlemark --pages 200
//   --kilobytes 20 --image-kilobytes 300 --latency 50 --connections 8 --curl
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_photo.h"
#include "bench_site.h"
#include "unattended_process.h"

namespace {

struct Settings {
    std::string program;
    bm::bench::SiteShape shape{1, 64512 * 1024, 0, true};
    int connections = 8;
    std::size_t imageBytes = 0;
    bool curl = false;
};

// A news photo's frame; its JPEG quality is chosen for the size asked.
constexpr int kPhotoWidth = 1600;
constexpr int kPhotoHeight = 1067;

Settings parse(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const bool value = i + 1 < argc;
        if (word == "--pages" && value)
            settings.shape.articles = std::atoi(argv[++i]);
        else if (word == "--kilobytes" && value)
            settings.shape.articleBytes = std::strtoull(argv[++i], nullptr, 10) * 1024;
        else if (word == "--latency" && value)
            settings.shape.latencyMs = std::atoi(argv[++i]);
        else if (word == "--connections" && value)
            settings.connections = std::atoi(argv[++i]);
        else if (word == "--image-kilobytes" && value)
            settings.imageBytes = std::strtoull(argv[++i], nullptr, 10) * 1024;
        else if (word == "--curl")
            settings.curl = true;
        else if (word == "--marked")
            settings.shape.unmarked = false;
        else if (settings.program.empty() && word[0] != '-')
            settings.program = word;
        else {
            std::fprintf(stderr,
                         "usage: bm_bench_memory PROGRAM [--pages N] [--kilobytes K] [--marked] "
                         "[--connections C] [--latency MS] [--image-kilobytes K] [--curl]\n");
            std::exit(2);
        }
    }
    if (settings.program.empty()) std::exit(2);
    return settings;
}

// A data folder with the site queued, an EPUB output in books/, and no
// history and no merging of the pages (all alike), so each run takes every page.
void writeHome(const std::filesystem::path& home, const std::string& base, int connections) {
    bm::bench::writeUnattendedHome(home, "bench", base + "/index.html", base + "/a/",
                                   "[Harvest]\nHistory=false\nSameStory=keep\nConnections=" +
                                       std::to_string(connections) + "\n");
}

struct Run {
    int status = -1;  // the exit status; -1 when it did not exit
    double seconds = 0;
    double peakMb = 0;
    double processorSeconds = 0;  // user and system
    double articlesDone = 0;      // when the log said the last article was written
    double bookBegun = 0;         // when it said the book was being written
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Copies the program's log to home/status.log, each line with the second it
// came at, and notes when the phases ended.
void readLog(int from, const std::filesystem::path& home,
             std::chrono::steady_clock::time_point started, Run& run) {
    FILE* in = fdopen(from, "r");
    std::ofstream out(home / "status.log");
    char* line = nullptr;
    std::size_t size = 0;
    while (in && getline(&line, &size, in) > 0) {
        const double at = secondsSince(started);
        const std::string text = line;
        if (text.starts_with("[")) run.articlesDone = at;
        if (text.starts_with("Writing the book")) run.bookBegun = at;
        out << std::fixed << at << ' ' << text;
    }
    std::free(line);
    if (in) std::fclose(in);
}

// One unattended cycle of program on the data folder home; its peak memory
// is its own (wait4).
Run runProgram(const std::string& program, const std::filesystem::path& home) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::exit(2);
    const bm::bench::UnattendedProcess process =
        bm::bench::startUnattended(program, home, pipeEnds[1]);
    close(pipeEnds[1]);
    Run run;
    readLog(pipeEnds[0], home, process.started, run);
    const bm::bench::UnattendedExit ended = bm::bench::waitUnattended(process);
    run.status = ended.status;
    run.seconds = ended.seconds;
    run.peakMb = ended.peakMb;
    run.processorSeconds = ended.processorSeconds;
    return run;
}

std::string lastLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::string last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

std::string photoText(const std::string& photo) {
    return ", each with a " + std::to_string(kPhotoWidth) + "x" + std::to_string(kPhotoHeight) +
           " photo of " + std::to_string(photo.size() / 1024) + " KB";
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings = parse(argc, argv);
    if (settings.imageBytes > 0)
        settings.shape.image =
            bm::bench::jpegOfAbout(kPhotoWidth, kPhotoHeight, settings.imageBytes);
    bm::bench::BenchSite site = bm::bench::startBenchSite(settings.shape);
    char pattern[] = "/tmp/bm-bench-memory-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::filesystem::path home = pattern;
    writeHome(home, site.base(), settings.connections);

    const Run run = runProgram(settings.program, home);
    std::error_code error;
    const auto book = std::filesystem::file_size(home / "books" / "bench.epub", error);
    std::printf(
        "%d pages of %zu KB (%s)%s: status %d, %.2f s (%.2f s processor), book %ju bytes, "
        "peak RSS %.1f MB\n",
        settings.shape.articles, settings.shape.articleBytes / 1024,
        settings.shape.unmarked ? "article pages" : "marked pages",
        settings.imageBytes > 0 ? photoText(settings.shape.image).c_str() : "", run.status,
        run.seconds, run.processorSeconds,
        error ? std::uintmax_t{0} : static_cast<std::uintmax_t>(book), run.peakMb);
    std::printf("  last article written at %.2f s, book begun at %.2f s\n  log: %s\n",
                run.articlesDone, run.bookBegun, lastLine(home / "status.log").c_str());
    if (settings.curl) {
        const double curl = bm::bench::curlSeconds(bm::bench::benchAddresses(settings.shape, site),
                                                   settings.connections);
        std::printf("curl -Z --parallel-max %d, the same %zu addresses: %.2f s; ratio %.2fx\n",
                    settings.connections, bm::bench::benchAddresses(settings.shape, site).size(),
                    curl, curl > 0 ? run.seconds / curl : 0.0);
    }
    bm::bench::stopBenchSite(site);
    std::filesystem::remove_all(home);
    return run.status == 0 ? 0 : 1;
}
