// Time and peak memory of preparing one camera photo (4000x3000 JPEG) for
// the book, on one core, as a process doing just that. The photo is made
// in a child process, so its making does not count in the memory.
// Usage: bm_bench_images [runs] (default 5). Prints the wall time of the
// first run (which loads the decoder), the medians of the wall and processor
// times (the latter fairer on a busy machine), the peak RSS and the sizes.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_photo.h"
#include "images/image_preparation.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// The photo's bytes, made by a child process and read from a pipe.
std::string photoFromChild() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::exit(2);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string bytes =
            bm::bench::jpegOf(bm::bench::cameraLikePhoto(kWidth, kHeight), 90);
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t written = write(pipeEnds[1], bytes.data() + at, bytes.size() - at);
            if (written <= 0) _exit(2);
            at += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string bytes;
    char block[65536];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], block, sizeof block)) > 0)
        bytes.append(block, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
    return bytes;
}

void keepToOneCore() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(sched_getcpu(), &cores);
    sched_setaffinity(0, sizeof cores, &cores);
}

double processorMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](timeval time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    keepToOneCore();
    const std::string photo = photoFromChild();
    const double rssBefore = peakRssMb();

    std::vector<double> wallMs;
    std::vector<double> cpuMs;
    bm::ImagePreparation last;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processorMs();
        last = bm::prepareImage(photo, bm::ImageSettings{});
        cpuMs.push_back(processorMs() - cpuStart);
        wallMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (!last.kept()) {
            std::fprintf(stderr, "dropped: %s\n", last.drop->text.c_str());
            return 1;
        }
    }
    std::printf("photo: %dx%d JPEG, %.2f MB\n", kWidth, kHeight, photo.size() / 1e6);
    std::printf("prepared: %dx%d %s, %.0f KB\n", last.image.width, last.image.height,
                last.image.mediaType.c_str(), last.image.bytes.size() / 1e3);
    std::printf("time on one core: first %.1f ms; median of %d: %.1f ms wall, %.1f ms processor\n",
                wallMs.front(), runs, median(wallMs), median(cpuMs));
    std::printf("peak RSS: %.1f MB (%.1f MB before preparing)\n", peakRssMb(), rssBefore);
    return 0;
}
