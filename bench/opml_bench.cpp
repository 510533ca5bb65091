// OPML import at the sizes a hostile or careless file reaches: one internal
// entity of 10 KB used 2,000 and 8,000 times in a name (the file is
// refused, so the time is that of finding the declaration), and files just
// under 1 MB of outlines: each of its own name, and all of one name (each
// made unique with " (n)"). Every case must end well within a second.
#include <benchmark/benchmark.h>

#include <string>

#include "app/opml.h"
#include "text/failure.h"

namespace {

constexpr std::size_t kEntityBytes = 10'000;
constexpr std::size_t kFileLimit = 1'000'000;

std::string entityFile(int uses) {
    std::string references;
    for (int i = 0; i < uses; ++i) references += "&e;";
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE opml [<!ENTITY e \"" +
           std::string(kEntityBytes, 'x') + "\">]>\n<opml version=\"2.0\"><body><outline text=\"" +
           references + "\" xmlUrl=\"http://e.example/feed\"/></body></opml>\n";
}

// Outlines up to just under 1 MB; sameName: every one named "Harbour".
std::string outlineFile(bool sameName) {
    std::string text = "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><body>\n";
    const std::string end = "</body></opml>\n";
    for (int i = 0;; ++i) {
        const std::string number = std::to_string(i);
        const std::string line = "<outline text=\"" + (sameName ? "Harbour" : "Site " + number) +
                                 "\" xmlUrl=\"http://s" + number + ".example/feed.xml\"/>\n";
        if (text.size() + line.size() + end.size() >= kFileLimit) break;
        text += line;
    }
    return text + end;
}

void importEach(benchmark::State& state, const std::string& file) {
    std::size_t sites = 0;
    for (auto _ : state) {
        bm::SiteCatalogue catalogue;
        try {
            bm::importOpml(file, "bench.opml", catalogue);
        } catch (const bm::Failure&) {
            // A refused file is the expected outcome of the entity cases.
        }
        sites = catalogue.rows.size();
        benchmark::DoNotOptimize(catalogue);
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.counters["sites"] = static_cast<double>(sites);
}

void opmlEntityUses(benchmark::State& state) {
    importEach(state, entityFile(static_cast<int>(state.range(0))));
}
BENCHMARK(opmlEntityUses)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void opmlLargestFile(benchmark::State& state) {
    importEach(state, outlineFile(state.range(0) != 0));
}
// 0: every outline of its own name; 1: all of one name.
BENCHMARK(opmlLargestFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
