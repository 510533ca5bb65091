// The processor time of one "brindlemark --article FILE" of a 10 KB page, per
// process (user and system, getrusage of the children): a script that reads
// many pages starts the program once for each, so most of its cost is the
// program's start. "--version" beside it is the start alone.
//
// Usage: bm_bench_article_cpu PROGRAM [--runs N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_site.h"

extern char** environ;

namespace {

constexpr std::size_t kPageBytes = 10 * 1024;

double childrenSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](timeval time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the program with arguments once, its output to /dev/null; false
// when it did not end with status 0.
bool runOnce(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The milliseconds of processor time per run of the program with arguments;
// negative when a run failed.
double millisecondsPerRun(const std::vector<std::string>& arguments, int runs) {
    const double before = childrenSeconds();
    for (int i = 0; i < runs; ++i)
        if (!runOnce(arguments)) return -1;
    return (childrenSeconds() - before) * 1000 / runs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bm_bench_article_cpu PROGRAM [--runs N]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc >= 4 && std::string(argv[2]) == "--runs" ? std::atoi(argv[3]) : 50;
    char pattern[] = "/tmp/bm-bench-article-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::filesystem::path folder = pattern;
    const std::string page = (folder / "page.html").string();
    std::ofstream(page, std::ios::binary) << bm::bench::benchArticlePage(1, kPageBytes, true);
    // An empty data folder: the command reads no one's settings.
    setenv("BRINDLEMARK_HOME", folder.c_str(), 1);

    const double article = millisecondsPerRun({program, "--article", page}, runs);
    const double start = millisecondsPerRun({program, "--version"}, runs);
    std::filesystem::remove_all(folder);
    std::printf("--article of a %zu KB page: %.1f ms of processor per process (%d runs)\n",
                kPageBytes / 1024, article, runs);
    std::printf("--version (the start alone): %.1f ms per process\n", start);
    return article >= 0 && start >= 0 ? 0 : 1;
}
