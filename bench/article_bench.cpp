// Article extraction throughput over the corpus pages, the parse included,
// since a fetched page is parsed once for its article. The pages are decoded
// to UTF-8 before the clock runs: the cycle does that for every page anyway.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "article/article.h"
#include "html/html_document.h"
#include "text/charset.h"

namespace {

std::vector<std::string> corpusPages() {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(BM_CORPUS_DIR, error)) {
        const auto page = entry.path() / "page.html";
        if (std::filesystem::is_regular_file(page, error)) paths.push_back(page);
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> pages;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        pages.push_back(bm::decodeToUtf8(bytes.str(), {}));
    }
    return pages;
}

const std::vector<std::string>& pages() {
    static const std::vector<std::string> corpus = corpusPages();
    return corpus;
}

std::int64_t corpusBytes() {
    std::int64_t bytes = 0;
    for (const auto& page : pages()) bytes += static_cast<std::int64_t>(page.size());
    return bytes;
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
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(articleTextOverCorpus)->Unit(benchmark::kMillisecond);

// The parse alone, to tell the parser's share from the extractor's.
void parseOverCorpus(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& page : pages()) {
            bm::HtmlDocument document(page);
            benchmark::DoNotOptimize(document.root());
        }
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(parseOverCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
