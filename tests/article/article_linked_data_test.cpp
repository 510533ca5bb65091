// The values a page's linked data states, each as a string or as an object
// (or a list of them), and the one search of the JSON text under them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "article/article.h"
#include "article/article_json_ld.h"
#include "html/html_document.h"

namespace bm {
namespace {

Article readWithLinkedData(const std::string& json) {
    HtmlDocument document("<html><head><title>Bridge</title><script type='application/ld+json'>" +
                          json +
                          "</script></head><body><p>The council met and agreed, after a long "
                          "debate, to repair the old bridge over the river.</p></body></html>");
    return extractArticle(document, "https://news.example/2026/bridge.html");
}

// This is what the article should take from that JSON; an empty list or string means it takes
// nothing.
struct LinkedDataCase {
    std::string json;
    std::vector<std::string> bylines;
    std::string leadImage;
    std::string siteName;
};

TEST(ArticleLinkedDataTest, ReadsStringsAndObjectsAlike) {
    const std::vector<LinkedDataCase> cases = {
        {R"({"author":"Jane Doe","image":"https://img.example/a.jpg"})",
         {"Jane Doe"},
         "https://img.example/a.jpg",
         ""},
        {R"({"author":[{"@type":"Person","name":"Jane Doe"},{"name":"Sam Roe"}],)"
         R"("image":{"@type":"ImageObject","url":"https://img.example/b.jpg"}})",
         {"Jane Doe", "Sam Roe"},
         "https://img.example/b.jpg",
         ""},
        {R"({"author" : "Jane \"JD\" Doe","image":{"contentUrl":"/img/c.jpg"},)"
         R"("publisher":{"@type":"Organization","name":"Town News"}})",
         {"Jane \"JD\" Doe"},
         "https://news.example/img/c.jpg",
         "Town News"},
        // A publisher named by a string is no organisation's name.
        {R"({"author":42,"publisher":"Town News"})", {}, "", ""},
    };
    for (const LinkedDataCase& c : cases) {
        const Article article = readWithLinkedData(c.json);
        EXPECT_EQ(article.bylines, c.bylines) << c.json;
        EXPECT_EQ(article.leadImage, c.leadImage) << c.json;
        EXPECT_EQ(article.siteName, c.siteName) << c.json;
    }
}

TEST(ArticleLinkedDataTest, GivesEachMembersTextWhole) {
    // The last member opens an object and a list it never closes, so its value runs to the end of
    // the text; a } inside a string ends nothing.
    const std::string json =
        R"({"a":"x \"y\" z","b":{"a":["one",{"c":"}"}]},"a" : 7,"a":{"open":[1,2)";
    // Every member named a, at any depth, gives its value's text whole; the number after the third
    // a is not among them.
    EXPECT_EQ(jsonMemberValues(json, "a"),
              (std::vector<std::string_view>{R"("x \"y\" z")", R"(["one",{"c":"}"}])",
                                             R"({"open":[1,2)"}));
    // Only string values count here, unescaped: the first a alone.
    EXPECT_EQ(jsonStringMembers(json, "a"), (std::vector<std::string>{"x \"y\" z"}));
    EXPECT_EQ(jsonStringMembers(json, "c"), (std::vector<std::string>{"}"}));
    EXPECT_EQ(jsonStringValue(R"("caf\u00e9 \ud83d\ude00)"), "café 😀");
    EXPECT_EQ(jsonStringValue("[1]"), "");
}

}  // namespace
}  // namespace bm
