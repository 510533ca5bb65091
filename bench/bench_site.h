#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace bm::bench {

// A news site on loopback in a process of its own (so its memory is not the
// measured program's): an index page at /index.html linking every article at
// /a/N.html, each answer held back latencyMs, as a near, fast news server.
struct SiteShape {
    int articles = 200;
    std::size_t articleBytes = 20 * 1024;
    int latencyMs = 50;
    bool unmarked = false;  // <article> pages instead of pages with text markers
    // An image file (a JPEG) each article shows in a figure, at /i/N.jpg;
    // none when empty.
    std::string image{};
    // Where the index's links point (base + "/a/N.html"); the site itself
    // when empty.
    std::string articleBase{};
    // The index as an RSS feed of one item per article instead of a page.
    bool feed = false;
};

struct BenchSite {
    pid_t pid = -1;
    int port = 0;
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
};

BenchSite startBenchSite(const SiteShape& shape);
// The index the site serves at /index.html: a page of links, or a feed.
std::string benchIndex(const SiteShape& shape);
void stopBenchSite(BenchSite& site);

// An article page of about bytes, of paragraphs of plain prose; with a
// figure showing /i/<number>.jpg when withImage.
std::string benchArticlePage(int number, std::size_t bytes, bool unmarked, bool withImage = false);

// Every address the site answers a cycle: the index, the articles, their images.
std::vector<std::string> benchAddresses(const SiteShape& shape, const BenchSite& site);

// The seconds curl takes to fetch addresses, parallel at once, into
// /dev/null; negative when it fails.
double curlSeconds(const std::vector<std::string>& addresses, int parallel);

}  // namespace bm::bench
