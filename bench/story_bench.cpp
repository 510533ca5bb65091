// Story signatures at the sizes a cycle and its history reach: signatures of
// 800-word articles; grouping 2,000 and 20,000 of them (with their
// signatures, and from signatures made before); 500 new articles against a
// history of 30 days of 500; and the size of such a history file.
// Every tenth article is another site's copy of an earlier one (3 % of its
// words changed), so groups form.
#include <benchmark/benchmark.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "story/story_groups.h"
#include "story/story_history_index.h"
#include "story/story_signature.h"
#include "story_texts.h"

namespace {

constexpr std::size_t kArticleWords = 800;
constexpr std::size_t kHistoryDays = 30;
constexpr std::size_t kArticlesADay = 500;
constexpr double kCopyWordsChanged = 0.03;

// count articles, every tenth a copy of an earlier one; seed keeps sets apart.
std::vector<std::string> makeArticles(std::size_t count, std::uint64_t seed) {
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t at = 0; at < count; ++at) {
        if (at % 10 == 9) {
            const std::size_t original = (at * 2654435761u >> 4) % at;
            texts.push_back(bm::test::withWordsChanged(texts[original], kCopyWordsChanged, at));
        } else {
            texts.push_back(bm::test::storyText(seed * 1000003 + at, kArticleWords));
        }
    }
    return texts;
}

const std::vector<std::string>& cycleArticles(std::size_t count) {
    static std::map<std::size_t, std::vector<std::string>> made;
    auto found = made.find(count);
    if (found == made.end()) found = made.emplace(count, makeArticles(count, 1)).first;
    return found->second;
}

std::vector<bm::StorySignature> signaturesOf(const std::vector<std::string>& texts) {
    std::vector<bm::StorySignature> signatures;
    signatures.reserve(texts.size());
    for (const std::string& text : texts) signatures.emplace_back(text);
    return signatures;
}

void BM_StorySignatures(benchmark::State& state) {
    const auto& texts = cycleArticles(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(signaturesOf(texts));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StorySignatures)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// From the texts: what a cycle spends.
void BM_GroupStories(benchmark::State& state) {
    const auto& texts = cycleArticles(static_cast<std::size_t>(state.range(0)));
    std::size_t groups = 0;
    for (auto _ : state) groups = bm::groupStories(signaturesOf(texts)).size();
    state.counters["groups"] = static_cast<double>(groups);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupStories)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_GroupSignatures(benchmark::State& state) {
    const auto signatures = signaturesOf(cycleArticles(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(bm::groupStories(signatures));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupSignatures)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// An address of the shape news sites give: a site's section, a dated path
// and a slug of 4 to 9 words.
std::string addressOf(std::size_t day, std::size_t article) {
    static const char* const sites[] = {"www.theguardian.com/world", "www.lemonde.fr/international",
                                        "apnews.com/article", "www.spiegel.de/ausland",
                                        "www.nytimes.com"};
    const std::string slug = bm::test::storyText(day * 7777 + article, 4 + article % 6);
    std::string address = "https://" + std::string(sites[article % 5]);
    address += "/2024/" + std::to_string(5 + day / 28) + "/" + std::to_string(1 + day % 28) + "/";
    for (const char c : slug) {
        if (c == ' ') address += '-';
        if (std::isalnum(static_cast<unsigned char>(c)))
            address += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return address + ".html";
}

struct History {
    std::vector<std::string> texts;  // the delivered articles
    std::string file;                // history.txt with signatures
    std::vector<bm::DeliveredStory> stories;
    std::size_t addressBytes = 0;
};

// 30 days of 500 articles each, as the history file holds them and as it is read back.
const History& history() {
    static const History made = [] {
        History history;
        history.texts = makeArticles(kHistoryDays * kArticlesADay, 2);
        for (std::size_t at = 0; at < history.texts.size(); ++at) {
            const std::size_t day = at / kArticlesADay;
            const bm::CivilDate date{2024, 5 + static_cast<int>(day / 28),
                                     1 + static_cast<int>(day % 28)};
            const std::string address = addressOf(day, at);
            const std::string sketch = bm::StorySignature(history.texts[at]).sketch().text();
            history.file += "2024-05-01 " + address + " " + sketch + "\r\n";
            history.addressBytes += address.size();
            history.stories.push_back({address, date, *bm::StorySketch::fromText(sketch)});
        }
        return history;
    }();
    return made;
}

// Today's 500: one in ten a copy of an article delivered before.
std::vector<std::string> todaysArticles() {
    std::vector<std::string> texts = makeArticles(kArticlesADay, 3);
    for (std::size_t at = 4; at < texts.size(); at += 10)
        texts[at] = bm::test::withWordsChanged(history().texts[at * 29], kCopyWordsChanged, at);
    return texts;
}

void BM_HistoryLookup(benchmark::State& state) {
    const bm::StoryHistoryIndex index(history().stories);
    const auto signatures = signaturesOf(todaysArticles());
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& signature : signatures) found += index.find(signature).has_value();
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * signatures.size());
}
BENCHMARK(BM_HistoryLookup)->Unit(benchmark::kMillisecond);

void BM_HistoryLookupWithSignatures(benchmark::State& state) {
    const bm::StoryHistoryIndex index(history().stories);
    const auto texts = todaysArticles();
    for (auto _ : state)
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(index.find(bm::StorySignature(text)));
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_HistoryLookupWithSignatures)->Unit(benchmark::kMillisecond);

// Reading the history file's signatures and building the index: once a cycle.
void BM_HistoryIndexBuild(benchmark::State& state) {
    const std::string& file = history().file;
    for (auto _ : state) {
        std::vector<bm::DeliveredStory> stories;
        for (std::size_t at = 0; at < file.size();) {
            const std::size_t end = file.find("\r\n", at);
            const std::size_t blank = file.rfind(' ', end);
            const std::size_t first = file.find(' ', at);
            stories.push_back(
                {file.substr(first + 1, blank - first - 1),
                 {},
                 *bm::StorySketch::fromText(file.substr(blank + 1, end - blank - 1))});
            at = end + 2;
        }
        benchmark::DoNotOptimize(bm::StoryHistoryIndex(std::move(stories)));
    }
    const double lines = kHistoryDays * kArticlesADay;
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.counters["bytes_a_line"] = static_cast<double>(file.size()) / lines;
    state.counters["signature_bytes_a_line"] = 1 + bm::StorySketch::kTextLength;
    state.counters["address_bytes_a_line"] = static_cast<double>(history().addressBytes) / lines;
}
BENCHMARK(BM_HistoryIndexBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
