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

// Each paragraph in the blocks a page builder names "widget".
std::string builderWidgets(int first, int last) {
    std::string html;
    for (int i = first; i <= last; ++i)
        html +=
            "<div class='builder-element builder-widget builder-widget-text-editor'><div "
            "class='builder-widget-container'>" +
            storyParagraph(i) + "</div></div>";
    return html;
}

// A gallery: each picture's title and caption.
std::string gallery(int pictures) {
    std::string html = "<div class='inline-gallery'><ul>";
    for (int i = 1; i <= pictures; ++i)
        html += "<li><img src='/p" + std::to_string(i) + ".jpg'><h2>" + std::to_string(i) + "/" +
                std::to_string(pictures) +
                " The old ferry</h2><p>Picture caption: the old ferry crossing the river in the "
                "winter of 1963, when the bridge was closed for the first time and the town "
                "waited for months.</p></li>";
    return html + "</ul></div>";
}

// A menu's data that a broken attribute spilled into the page as text.
std::string spilledMenuData() {
    std::string html = "<header><ul class='menu'><li>";
    for (int i = 0; i < 40; ++i)
        html += "{'ID':" + std::to_string(500 + i) +
                ",'post_status':'publish','post_name':'plumbing-" + std::to_string(i) +
                "','menu_order':1},";
    return html + "</li></ul></header>";
}

// A story in Chinese, written without blanks between words.
std::string chineseStory() {
    std::string html;
    for (int i = 0; i < 6; ++i)
        html += "<p>市议会第" + std::to_string(i) +
                "天开会，经过长时间的辩论，同意修复河上的老桥。居民说，工程将于春天开始，"
                "道路将封闭数周；市长承诺在此期间提供渡轮服务。</p>";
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
        // Class names are weak evidence, and some words in them are no
        // evidence at all: page builders name every block a widget, and a
        // name that ends in "hidden" tells what part of the element is
        // hidden. A gallery's captions belong beside its pictures, and a
        // name that opens with "hidden" hides its element.
        RuleCase{"story in a page builder's widgets",
                 shapedPage("<div class='builder-section'>" + builderWidgets(1, 6) + "</div>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {}},
        RuleCase{"gallery amid the story",
                 shapedPage("<article>" + storyParagraphs(1, 3) + gallery(8) +
                            storyParagraphs(4, 6) + "</article>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {"Picture caption"}},
        RuleCase{"story in a field whose label is hidden",
                 shapedPage("<div class='field field--label-hidden'>" + storyParagraphs(1, 6) +
                            "</div><div class='sidebar'>" + termsNotes(1) + "</div>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {"terms of use"}},
        RuleCase{"notes hidden by their names beside the story",
                 shapedPage("<article>" + storyParagraphs(1, 6) + "<div class='hidden-xs'>" +
                            termsNotes(1) + "</div><div class='notes hidden'>" + termsNotes(1) +
                            "</div></article>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {"terms of use"}},
        // Text without blanks between its words is code or data, not
        // prose; a language written without blanks is prose.
        RuleCase{"menu data spilled as text over the story",
                 shapedPage(spilledMenuData() + "<div class='content'>" + storyParagraphs(1, 3) +
                            "</div>"),
                 {"council met on day 1 ", "council met on day 3 "},
                 {"post_status"}},
        RuleCase{"story in a language written without blanks",
                 shapedPage("<div class='content'>" + chineseStory() + "</div>"),
                 {"市议会第0天开会", "市议会第5天开会"},
                 {}},
        // A wrapper named for a caption with a picture in it is a figure
        // when it holds no more text than a caption; a story whose style
        // classes name the captions inside it is no figure.
        RuleCase{"picture in a wrapper named for its caption",
                 shapedPage("<article>" + storyParagraphs(1, 3) +
                            "<div class='wp-caption'><img src='/ferry.jpg'><p "
                            "class='wp-caption-text'>The old ferry in 1963.</p></div>" +
                            storyParagraphs(4, 6) + "</article>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {"old ferry"}},
        RuleCase{"story whose style classes name captions",
                 shapedPage("<article class='[&_figcaption]:mt-xs [&_p]:text-black'>" +
                            storyParagraphs(1, 3) +
                            "<figure><img src='/ferry.jpg'><figcaption>The old ferry in "
                            "1963.</figcaption></figure>" +
                            storyParagraphs(4, 6) + "</article>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {"old ferry"}},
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
