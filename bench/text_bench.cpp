// Throughput of the page text procedures on index pages and articles of
// realistic shape, at a base size and at eight times that size, so the time
// can be seen to grow linearly; and of link harvesting over the real pages
// of the corpus.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_pages.h"
#include "harvest/feed_links.h"
#include "harvest/link_harvest.h"
#include "harvest/page_text.h"
#include "html/html_document.h"
#include "text/charset.h"
#include "text/strip_tags.h"

namespace {

// Shifting 2 left by 20 gives 2,097,152 bytes; divided over kIndexAnchors that leaves 209 bytes
// for each list item.
constexpr std::size_t kIndexBytes = 2u << 20;  // 2 MB holding 10,000 anchors
constexpr int kIndexAnchors = 10000;
constexpr std::size_t kArticleBytes = 1u << 20;

// Builds scale times 10,000 list items of exactly perAnchor bytes each, so scale 1 gives about 2
// MB of items and scale 8 gives 80,000 items and about 16.7 MB.
std::string indexPage(int scale) {
    const int anchors = kIndexAnchors * scale;
    const std::size_t perAnchor = kIndexBytes / kIndexAnchors;
    std::string page = "<html><head><title>Front page</title></head><body><ul>\n";
    for (int i = 0; i < anchors; ++i) {
        // Half the links are today's articles, half go elsewhere on the site.
        std::string item = "<li><a href=\"";
        // Even items take a rooted path and odd ones a relative path, so both kinds of address
        // appear in the input.
        item += i % 2 == 0 ? "/news/2004/03/05/story-" : "../archive/item-";
        item += std::to_string(i) + ".html\" class=\"headline\">Headline &amp; story " +
                std::to_string(i) + "</a> <span class=\"teaser\">";
        const std::size_t tail = std::string_view("</span></li>\n").size();
        // Pads with 'w' up to perAnchor less the 13-byte tail; the guard keeps the unsigned
        // subtraction from wrapping should an item ever outgrow its share.
        if (item.size() + tail < perAnchor) item.append(perAnchor - item.size() - tail, 'w');
        page += item + "</span></li>\n";
    }
    return page + "</ul></body></html>\n";
}

// Repeats the paragraph until at least bytes are held, so it overshoots by less than one
// paragraph, which is why the reserve adds one paragraph's length.
std::string articleText(std::size_t bytes) {
    // Mixes named and numeric entities, a comment, CRLF line ends, a '>' both inside a quoted
    // attribute and bare in the text, single-quoted and empty attributes and a self-closed tag, so
    // each repeat carries every one of these cases.
    const std::string paragraph =
        "<p class=\"text\">The council met on Tuesday &amp; agreed the budget. "
        "<a href=\"/news/related.html\" title=\"More &gt; here\">Read more</a>, "
        "said the <b>mayor</b>, &quot;it is 3 > 2&quot;.<br/>\r\n"
        "<!-- advert slot --><img src='x.png' alt=\"\">Caf&#233; prices rose.</p>\r\n";
    std::string text;
    text.reserve(bytes + paragraph.size());
    while (text.size() < bytes) text += paragraph;
    return text;
}

// The article sits between the TextStart and TextEnd comments, with navigation before it and a
// footer after, at scale times 1 MB.
std::string articlePage(int scale) {
    return "<html><head><title>Budget agreed</title></head><body><div id=\"nav\">menu</div>"
           "<!-- TextStart -->" +
           articleText(kArticleBytes * scale) + "<!-- TextEnd --><div>footer</div></body></html>";
}

void harvestIndex(benchmark::State& state) {
    // range(0) is the scale given by Arg, 1 or 8; with bytes counted per iteration, equal
    // throughput at both shows the cost growing linearly.
    const std::string page = indexPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto links = bm::harvestLinks(page, "http://news.example/index.html",
                                      "http://news.example/news/2004/03/05/");
        benchmark::DoNotOptimize(links);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(harvestIndex)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void bodyOfArticle(benchmark::State& state) {
    const std::string page = articlePage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto body = bm::pageBody(page);
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(bodyOfArticle)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void stripArticle(benchmark::State& state) {
    // Only the repeated paragraphs, without the page around them, so the time is that of stripping
    // alone.
    const std::string fragment = articleText(kArticleBytes * state.range(0));
    for (auto _ : state) {
        auto text = bm::stripTags(fragment);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fragment.size()));
}
BENCHMARK(stripArticle)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void titleOfPage(benchmark::State& state) {
    // The upper-case title comes after a megabyte of filler inside head, so the search is timed
    // across the whole head.
    const std::string page = "<html><head>" + std::string(kArticleBytes, 'h') +
                             "<TITLE>Front page</TITLE></head></html>";
    for (auto _ : state) {
        auto title = bm::pageTitle(page);
        benchmark::DoNotOptimize(title);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(titleOfPage)->Unit(benchmark::kMillisecond);

using bm::bench::corpusPages;

// Sums the raw sizes of the corpus pages; read after the timed loop, it sets the byte rate but not
// the time.
std::int64_t rawCorpusBytes() {
    return bm::bench::totalBytes(corpusPages());
}

// The parse alone, the floor under everything that reads a page.
void parseCorpus(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& page : corpusPages()) {
            // Each document is built and destroyed inside the timed loop, so freeing the tree is
            // counted as well as parsing it.
            const bm::HtmlDocument document(page);
            benchmark::DoNotOptimize(document.root());
        }
    }
    state.SetBytesProcessed(state.iterations() * rawCorpusBytes());
}
BENCHMARK(parseCorpus)->Unit(benchmark::kMillisecond);

// Parse and harvest, every link kept: the heaviest case.
void harvestCorpus(benchmark::State& state) {
    // With no pages the loop would time nothing; BM_CORPUS_DIR joins the message as an adjacent
    // string literal.
    if (corpusPages().empty()) {
        state.SkipWithError("no corpus pages in " BM_CORPUS_DIR);
        return;
    }
    for (auto _ : state) {
        for (const auto& page : corpusPages()) {
            auto links = bm::harvestLinks(page, "https://corpus.example/page/index.html", "");
            benchmark::DoNotOptimize(links);
        }
    }
    state.SetBytesProcessed(state.iterations() * rawCorpusBytes());
}
BENCHMARK(harvestCorpus)->Unit(benchmark::kMillisecond);

// What an index page costs the program: decoded, asked whether it is a
// feed, its links harvested and its title read.
void readCorpusIndexPages(benchmark::State& state) {
    if (corpusPages().empty()) {
        state.SkipWithError("no corpus pages in " BM_CORPUS_DIR);
        return;
    }
    for (auto _ : state) {
        for (const auto& bytes : corpusPages()) {
            // Raw bytes are decoded to UTF-8 once, as text/html, and all three readers then take
            // the decoded text, while the byte rate still counts the raw bytes.
            const std::string page = bm::decodeToUtf8(bytes, "text/html");
            auto feed = bm::feedLinks(page, "https://corpus.example/page/index.html", "",
                                      bm::CivilDate{2004, 3, 5});
            auto links = bm::harvestLinks(page, "https://corpus.example/page/index.html",
                                          "https://corpus.example/");
            auto title = bm::pageTitle(page);
            benchmark::DoNotOptimize(feed);
            benchmark::DoNotOptimize(links);
            benchmark::DoNotOptimize(title);
        }
    }
    state.SetBytesProcessed(state.iterations() * rawCorpusBytes());
}
BENCHMARK(readCorpusIndexPages)->Unit(benchmark::kMillisecond);

}  // namespace
