/*
 * Tests next-page detection for articles split over several pages. isNextPageAddress is checked
 * alone on pairs of an article address and a candidate, given the number of the page being read.
 * nextPageAddress is checked on whole documents built by nextOf, which puts markup after an opened
 * head with a title and parses it. A candidate counts only when it is the article address with the
 * next page number written in and nothing else changed. A link is taken only from rel=next or from
 * a recognised pager.
 */
#include "harvest/next_page.h"

#include <gtest/gtest.h>

#include <string>

#include "html/html_document.h"

namespace bm {
namespace {

// The address rule alone: the next page is the article's address with the
// page number written in, nothing else changed.
TEST(NextPage, AddressIsTheArticlesWithTheNextPageNumber) {
    struct Case {
        std::string page;
        std::string candidate;
        int pageNumber;
        bool next;
    };
    // Accepted forms are a /n path segment, /page/n/, a -n or _n suffix before .html, and a page
    // or p query parameter. Host letter case does not matter.
    const Case cases[] = {
        // From the first page, 2 written in.
        {"http://n.example/a/story", "http://n.example/a/story/2", 1, true},
        {"http://n.example/a/story/", "http://n.example/a/story/2/", 1, true},
        {"http://n.example/a/story/", "http://n.example/a/story/page/2/", 1, true},
        {"http://n.example/a/story.html", "http://n.example/a/story-2.html", 1, true},
        {"http://n.example/a/story.html", "http://n.example/a/story_2.html", 1, true},
        {"http://n.example/a/story.html", "http://n.example/a/story.html?page=2", 1, true},
        {"http://n.example/a/story?id=7", "http://n.example/a/story?id=7&p=2", 1, true},
        {"http://n.example/a/story?page=1", "http://n.example/a/story?page=2", 1, true},
        {"http://N.Example/a/story", "http://n.example/a/story/2", 1, true},
        // From page n, n + 1 in n's place.
        {"http://n.example/a/story/2", "http://n.example/a/story/3", 2, true},
        {"http://n.example/a/story-2.html", "http://n.example/a/story-3.html", 2, true},
        {"http://n.example/a/story.html?page=9", "http://n.example/a/story.html?page=10", 9, true},
        {"http://n.example/a/story/page/2/", "http://n.example/a/story/page/3/", 2, true},
        // Not the next page: another number, a skipped page, another story,
        // another host or scheme, a number that is no page's.
        {"http://n.example/a/story", "http://n.example/a/story/3", 1, false},
        {"http://n.example/a/story/2", "http://n.example/a/story/4", 2, false},
        {"http://n.example/a/story/2", "http://n.example/a/story/1", 2, false},
        {"http://n.example/a/story", "http://n.example/a/other/2", 1, false},
        {"http://n.example/a/story", "http://m.example/a/story/2", 1, false},
        {"http://n.example/a/story", "https://n.example/a/story/2", 1, false},
        {"http://n.example/a/story", "http://n.example:81/a/story/2", 1, false},
        {"http://n.example/article/1", "http://n.example/article/2", 1, false},
        {"http://n.example/2024/5/3/story", "http://n.example/2024/5/4/story", 3, false},
        {"http://n.example/a/story?id=2", "http://n.example/a/story?id=3", 2, false},
        {"http://n.example/a/story-02.html", "http://n.example/a/story-03.html", 2, false},
        {"http://n.example/a/story", "http://n.example/a/story", 1, false},
    };
    // The message names the pair and the page number, since a table entry that fails would
    // otherwise not show which one it was.
    for (const Case& c : cases)
        EXPECT_EQ(isNextPageAddress(c.page, c.candidate, c.pageNumber), c.next)
            << c.page << " -> " << c.candidate << " (page " << c.pageNumber << ")";
}

// The article address used as the page read when a case gives none.
const std::string kPage = "http://n.example/a/story";

std::optional<std::string> nextOf(const std::string& body, const std::string& url = kPage,
                                  int pageNumber = 1) {
    // Each fragment is inserted after an opened head with a title. Fragments either stay in the
    // head, as with link and base, or close it themselves before the body.
    const HtmlDocument document("<html><head><title>T</title>" + body + "</html>");
    return nextPageAddress(document, url, pageNumber);
}

TEST(NextPage, FoundByRelNextOrAnUnmistakablePager) {
    struct Case {
        std::string markup;
        std::optional<std::string> next;
    };
    // Every positive case resolves to this page-2 address. Relative hrefs such as story/2 resolve
    // against kPage's directory /a/.
    const std::string p2 = "http://n.example/a/story/2";
    const Case cases[] = {
        {"<link rel=\"next\" href=\"/a/story/2\"></head><body><p>x</p>", p2},
        {"<link rel=\"prev next\" href=\"story/2\"></head><body>", p2},
        {"</head><body><p>Text <a rel=\"next\" href=\"/a/story/2\">on</a></p>", p2},
        {"</head><body><div class=\"article-pagination\"><a href=\"/a/story/2\">Next "
         "page</a></div>",
         p2},
        {"</head><body><nav aria-label=\"Pager\"><ul><li><span>1</span></li><li><a "
         "href=\"/a/story/2\"> 2 </a></li></ul></nav>",
         p2},
        {"</head><body><div id=\"page-links\"><a href=\"/a/story/2#top\">&raquo;</a></div>", p2},
        // A "Next" that is not in a pager; a pager's link that says another
        // page; "next" that leads to the next story.
        {"</head><body><p><a href=\"/a/story/2\">Next</a></p>", std::nullopt},
        {"</head><body><div class=\"pagination\"><a href=\"/a/story/2\">Last</a></div>",
         std::nullopt},
        {"<link rel=\"next\" href=\"/a/another-story\"></head><body>", std::nullopt},
        {"</head><body><div class=\"page\"><a href=\"/a/story/2\">Next</a></div>", std::nullopt},
        // The page's <base> counts for every link.
        {"<base href=\"/a/story/\"><link rel=\"next\" href=\"2\"></head><body>", p2},
    };
    // nullopt means no next page may be reported for that markup.
    for (const Case& c : cases) EXPECT_EQ(nextOf(c.markup), c.next) << c.markup;
}

TEST(NextPage, TheNumberAskedForIsTheOneAfterThePageRead) {
    const std::string pager =
        "</head><body><div class=\"pagination\"><a href=\"/a/story\">1</a> <a "
        "href=\"/a/story/2\">2</a> <a href=\"/a/story/3\">3</a></div>";
    // Read as page 2, the pager's link to page 3 is the answer, and its links to pages 1 and 2 are
    // passed over.
    EXPECT_EQ(nextOf(pager, "http://n.example/a/story/2", 2), "http://n.example/a/story/3");
    // Read as page 3, no link leads to page 4, so nothing is found although the pager holds links.
    EXPECT_EQ(nextOf(pager, "http://n.example/a/story/3", 3), std::nullopt);
}

}  // namespace
}  // namespace bm
