// Peak resident memory of one whole cycle: a loopback site with 2,000 articles
// of 100 KB each, fetched by the real transfer component and written to the
// book source. The book is written as it goes, so the peak must stay far
// below the size of the book. Usage: bm_bench_memory [articles] [kilobytes]
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/clock.h"
#include "engine/news_cycle.h"
#include "loopback_site.h"
#include "net/curl_transfer.h"
#include "recording_desk.h"

namespace {

// 100 MiB: the peak resident size must stay below this for PASS.
constexpr long kLimitKiB = 100 * 1024;

// "VmHWM" (peak) or "VmRSS" (now) of this process, in KiB.
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// The 40 bytes left free hold the end marker and the closing tags, so a page ends just under
// bytes.
std::string articlePage(int number, std::size_t bytes) {
    std::string page = "<html><head><title>Story " + std::to_string(number) +
                       "</title></head><body>\n<!-- TextStart -->";
    static const std::string kParagraph =
        "<p>The quick brown fox jumps over the lazy dog &amp; keeps running far away.</p>\n";
    while (page.size() + kParagraph.size() + 40 < bytes) page += kParagraph;
    return page + "<!-- TextEnd -->\n</body></html>";
}

// Counts the book instead of building a package.
class MeasureBook : public bm::BuildPhase {
public:
    explicit MeasureBook(std::string path) : m_path(std::move(path)) {}
    // Records the size of the book source file at the moment the build would start. The value
    // stays -1 if that file does not exist.
    bm::BuildOutcome buildPackage() override {
        struct stat info {};
        if (::stat(m_path.c_str(), &info) == 0) bookBytes = info.st_size;
        return bm::BuildOutcome::Built;
    }
    void reportSuccess(double) override {}
    long long bookBytes = -1;

private:
    std::string m_path;
};

}  // namespace

int main(int argc, char** argv) {
    const int articles = argc > 1 ? std::atoi(argv[1]) : 2000;
    // A missing or non-numeric argument makes atoi return 0, which gives zero articles or empty
    // pages.
    const std::size_t articleBytes = (argc > 2 ? std::atoi(argv[2]) : 100) * std::size_t{1024};

    bm::test::LoopbackSite site;
    std::string index = "<html><head><title>Front page</title></head><body>\n";
    for (int i = 0; i < articles; ++i)
        index += "<a href=\"/news/" + std::to_string(i) + ".html\">Story</a>\n";
    site.http().Get("/index.html", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(index, "text/html");
    });
    site.http().Get(R"(/news/(\d+)\.html)", [&](const httplib::Request& request,
                                                httplib::Response& response) {
        response.set_content(articlePage(std::atoi(request.matches[1].str().c_str()), articleBytes),
                             "text/html");
    });
    site.start();

    char pattern[] = "/tmp/bm-bench-memory-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::string folder = pattern;
    // Puts a small file at the path given below as Text6, so that path exists during the cycle.
    std::ofstream(folder + "/paperback.exe") << "MZ";

    bm::test::RecordingDesk desk;
    desk.texts = {{"Text2", "DD.MM.YYYY"},
                  {"Text4", "/books/news.pkg"},
                  {"Text6", folder + "/paperback.exe"}};
    bm::SiteCatalogue catalogue;
    catalogue.rows = {{"Bench", site.url("/index.html"), site.url("/news/")}};
    catalogue.queue = {{"Bench", 0}};
    desk.parseList.entries = catalogue.queue;

    bm::SystemClock clock;
    MeasureBook builder(folder + "/temp.dat");
    long peakKiB = 0;
    double seconds = 0;
    bm::CycleResult result;
    {
        bm::CurlTransfer transfer;
        bm::NewsCycle cycle(desk, transfer, catalogue, clock, builder, folder);
        // VmHWM is this process's high-water mark since it started. The value before the cycle is
        // printed to show what setup alone used.
        const long beforeKiB = statusKiB("VmHWM");
        const auto start = std::chrono::steady_clock::now();
        // start runs the whole cycle and returns its result, so the time covers fetching, writing
        // and the build step.
        result = cycle.start();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakKiB = statusKiB("VmHWM");
        std::printf("peak resident before the cycle: %ld KiB\n", beforeKiB);
    }
    std::filesystem::remove_all(folder);

    std::printf("articles: %d of %zu bytes each\n", articles, articleBytes);
    std::printf("book source at the build: %lld bytes\n", builder.bookBytes);
    std::printf("cycle: %s in %.1f s\n", result == bm::CycleResult::Built ? "built" : "not built",
                seconds);
    std::printf("peak resident (VmHWM): %ld KiB (%.1f MiB); limit %ld KiB\n", peakKiB,
                peakKiB / 1024.0, kLimitKiB);
    // PASS needs a built cycle, a non-empty book source and a readable peak under the limit. A
    // missing /proc field gives -1 and so fails.
    const bool ok = result == bm::CycleResult::Built && builder.bookBytes > 0 && peakKiB > 0 &&
                    peakKiB < kLimitKiB;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
