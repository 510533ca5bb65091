// Pages whose shape hides their article from a plain reading: text in
// elements a reader does not see, text after the body's end. Each with a
// page that looks alike but calls for the other answer.
#include <gtest/gtest.h>

#include <string>

#include "story_pages.h"

namespace bm {
namespace {

std::string shapedPage(const std::string& body) {
    return "<!DOCTYPE html><html><head><title>Bridge to close | Town News</title></head><body>" +
           body + "</body></html>";
}

// A note as long as a story's paragraph, about something else.
std::string termsNotes(int count) {
    std::string html;
    for (int i = 0; i < count; ++i)
        html += "<p>Note " + std::to_string(i) +
                ": our terms of use say how you may share what you read here, and how we "
                "keep the data you give us when you sign up, comment or write to us.</p>";
    return html;
}

class PageShapesTest : public testing::TestWithParam<RuleCase> {};

TEST_P(PageShapesTest, KeepsWhatTheRuleKeeps) {
    expectRuleHolds(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageShapesTest,
    testing::Values(
        // Prose the page hides but holds more of than it shows is the page
        // itself: streamed in, drawn by script, or swallowed by a tag left
        // open. Hidden prose beside a story that shows is no part of it.
        RuleCase{"story streamed into a hidden element",
                 shapedPage("<div class='skeleton'>Loading…</div><div hidden id='S:0'><main>" +
                            storyParagraphs(1, 6) + "</main></div>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {"Loading"}},
        RuleCase{"hidden notes beside the story",
                 shapedPage("<main>" + storyParagraphs(1, 6) + "</main><div hidden>" +
                            termsNotes(4) + "</div>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {"terms of use"}},
        RuleCase{"story in a template of a page drawn by script",
                 shapedPage("<div id='app'></div><template id='page'><article>" +
                            storyParagraphs(1, 6) + "</article></template>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {}},
        RuleCase{"story inside a button left open",
                 shapedPage("<header><button class='menu'><div>Menu</div><main>" +
                            storyParagraphs(1, 6) + "</main></button></header>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {"Menu"}},
        RuleCase{"notice for pages without script beside the story",
                 shapedPage("<article>" + storyParagraphs(1, 6) + "</article><noscript>" +
                            termsNotes(2) + "</noscript>"),
                 {"council met on day 1 "},
                 {"terms of use"}},
        // A browser reads what follows the body's end into the body.
        RuleCase{"story after the body's end",
                 "<html><head><title>Bridge to close</title></head><body><header><a "
                 "href='/'>Town News</a></header></body><div class='page'>" +
                     storyParagraphs(1, 6) + "</div></html>",
                 {"council met on day 1 ", "council met on day 6 "},
                 {}}),
    ruleCaseName);

}  // namespace
}  // namespace bm
