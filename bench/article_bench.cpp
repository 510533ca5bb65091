// Article extraction throughput over the corpus pages, the parse included,
// since a fetched page is parsed once for its article. The pages are decoded
// to UTF-8 before the clock runs: the cycle does that for every page anyway.
// Also the extraction's peak memory beside the tree: the C++ heap it holds
// at most while reading a page (libxml2's tree lives in malloc, not here),
// as a multiple of the page's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "article/article.h"
#include "corpus_pages.h"
#include "html/html_document.h"
#include "text/charset.h"

namespace {

std::atomic<std::int64_t> heapBytes{0};
std::atomic<std::int64_t> heapPeak{0};

void countAllocation(void* block) {
    if (!block) throw std::bad_alloc();
    const auto now = heapBytes += static_cast<std::int64_t>(malloc_usable_size(block));
    std::int64_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    countAllocation(block);
    return block;
}

void operator delete(void* block) noexcept {
    if (!block) return;
    heapBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

// The corpus pages in UTF-8, as the program reads them.
const std::vector<std::string>& pages() {
    static const std::vector<std::string> decoded = [] {
        std::vector<std::string> texts;
        for (const std::string& bytes : bm::bench::corpusPages())
            texts.push_back(bm::decodeToUtf8(bytes, {}));
        return texts;
    }();
    return decoded;
}

std::int64_t decodedCorpusBytes() {
    return bm::bench::totalBytes(pages());
}

// Parse and extract: what the target speed is about.
void articleTextOverCorpus(benchmark::State& state) {
    if (pages().empty()) state.SkipWithError("no corpus pages under " BM_CORPUS_DIR);
    for (auto _ : state) {
        for (const auto& page : pages()) {
            bm::HtmlDocument document(page);
            auto article = bm::extractArticle(document, "https://corpus.example/page/");
            benchmark::DoNotOptimize(article);
        }
    }
    state.SetBytesProcessed(state.iterations() * decodedCorpusBytes());
}
BENCHMARK(articleTextOverCorpus)->Unit(benchmark::kMillisecond);

// The text alone, as the book source takes it.
void plainTextOverCorpus(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& page : pages()) {
            bm::HtmlDocument document(page);
            auto text =
                bm::articlePlainText(bm::extractArticle(document, "https://corpus.example/"));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetBytesProcessed(state.iterations() * decodedCorpusBytes());
}
BENCHMARK(plainTextOverCorpus)->Unit(benchmark::kMillisecond);

// The most the extraction holds beyond the tree, over the page's size: the
// worst page and all pages together. Under kSmallPage the ratio tells the
// extraction's fixed costs (the first records of the scorer and the builder,
// a few kilobytes) rather than how it grows with the page, so the worst
// page from that size on is given apart.
constexpr std::size_t kSmallPage = 2048;

void peakMemoryOverCorpus(benchmark::State& state) {
    double worst = 0;
    double worstFromSmall = 0;
    std::int64_t peaks = 0;
    for (auto _ : state) {
        for (const auto& page : pages()) {
            bm::HtmlDocument document(page);
            const std::int64_t before = heapBytes.load();
            heapPeak = before;
            {
                auto article = bm::extractArticle(document, "https://corpus.example/");
                auto text = bm::articlePlainText(article);
                benchmark::DoNotOptimize(text);
            }
            const std::int64_t peak = heapPeak.load() - before;
            peaks += peak;
            const double ratio = static_cast<double>(peak) / static_cast<double>(page.size());
            if (std::getenv("BM_BENCH_PAGES"))
                std::fprintf(stderr, "%zu bytes: %.2f\n", page.size(), ratio);
            worst = std::max(worst, ratio);
            if (page.size() >= kSmallPage) worstFromSmall = std::max(worstFromSmall, ratio);
        }
    }
    state.counters["worst_page_ratio"] = worst;
    state.counters["worst_ratio_from_2kb"] = worstFromSmall;
    state.counters["corpus_ratio"] =
        static_cast<double>(peaks) / static_cast<double>(state.iterations() * decodedCorpusBytes());
}
BENCHMARK(peakMemoryOverCorpus)->Unit(benchmark::kMillisecond)->Iterations(1);

// The parse alone, to tell the parser's share from the extractor's.
void parseOverCorpus(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& page : pages()) {
            bm::HtmlDocument document(page);
            benchmark::DoNotOptimize(document.root());
        }
    }
    state.SetBytesProcessed(state.iterations() * decodedCorpusBytes());
}
BENCHMARK(parseOverCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
