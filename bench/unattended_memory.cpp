// Peak memory of the real program in one unattended cycle that writes an
// EPUB, against a loopback site of pages of a given size: the pages' bytes
// must be held once, and the parsed tree freed as soon as a page is read.
//
// Usage: bm_bench_memory PROGRAM [--pages N] [--kilobytes K] [--marked]
//        [--connections C] [--latency MS]
// Prints the exit status, the wall time, the book's size and the peak RSS
// of the program's process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_site.h"

namespace {

struct Settings {
    std::string program;
    bm::bench::SiteShape shape{1, 64512 * 1024, 0, true};
    int connections = 8;
};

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
        else if (word == "--marked")
            settings.shape.unmarked = false;
        else if (settings.program.empty() && word[0] != '-')
            settings.program = word;
        else {
            std::fprintf(stderr,
                         "usage: bm_bench_memory PROGRAM [--pages N] [--kilobytes K] [--marked] "
                         "[--connections C] [--latency MS]\n");
            std::exit(2);
        }
    }
    if (settings.program.empty()) std::exit(2);
    return settings;
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A data folder with the site queued, an EPUB output in books/, and no
// history, so each run takes every page.
void writeHome(const std::filesystem::path& home, const std::string& base, int connections) {
    std::filesystem::create_directories(home / "books");
    write(home / "news.txt", "Bench\r\n" + base + "/index.html\r\n" + base + "/a/\r\n");
    write(home / "user.txt", "Bench\r\n");
    const std::string books = (home / "books").string() + "/";
    write(home / "options.dat", "Bench\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n 0 \r\n\r\n" + books +
                                    "bench.epub\r\n\r\n" + books + "\r\nbench.epub\r\n");
    write(home / "brindlemark.ini",
          "[Harvest]\nHistory=false\nConnections=" + std::to_string(connections) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = parse(argc, argv);
    bm::bench::BenchSite site = bm::bench::startBenchSite(settings.shape);
    char pattern[] = "/tmp/bm-bench-memory-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::filesystem::path home = pattern;
    writeHome(home, site.base(), settings.connections);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("BRINDLEMARK_HOME", pattern, 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        if (!freopen("/dev/null", "w", stdout)) std::_Exit(2);
        execl(settings.program.c_str(), settings.program.c_str(), "/auto", nullptr);
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::error_code error;
    const auto book = std::filesystem::file_size(home / "books" / "bench.epub", error);
    std::printf("%d pages of %zu KB (%s): status %d, %.2f s, book %ju bytes, peak RSS %.1f MB\n",
                settings.shape.articles, settings.shape.articleBytes / 1024,
                settings.shape.unmarked ? "article pages" : "marked pages",
                WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds,
                error ? std::uintmax_t{0} : static_cast<std::uintmax_t>(book),
                usage.ru_maxrss / 1024.0);
    bm::bench::stopBenchSite(site);
    std::filesystem::remove_all(home);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
