// Rules of what the article keeps, each with a page that shows it and one
// that looks alike but calls for the other answer: boxes of headlines amid
// the text, the title's heading on a page with a broken head, and lists of
// teasers on an index of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story_pages.h"

namespace bm {
namespace {

std::string pageWithHeadFirst(const std::string& head, const std::string& body) {
    return "<!DOCTYPE html><html><head>" + head + "<title>Bridge to close | Town News</title>" +
           "</head><body>" + body + "</body></html>";
}

// A story's paragraphs around something amid them.
std::string storyAround(const std::string& middle) {
    return pageWithHeadFirst("", "<article><h1>Bridge to close</h1>" + storyParagraphs(1, 3) +
                                     middle + storyParagraphs(4, 6) + "</article>");
}

// A story with a line over it and one under it.
std::string storyBetween(const std::string& over, const std::string& under) {
    return pageWithHeadFirst("", "<article><h1>Bridge to close</h1>" + over +
                                     storyParagraphs(1, 6) + under + "</article>");
}

// One teaser of another story: a linked headline and a line of summary.
std::string teaser(const std::string& headline, const std::string& summary) {
    return "<li><h3><a href='/" + std::to_string(headline.size()) + "'>" + headline +
           "</a></h3><p>" + summary + "</p></li>";
}

// A band of a section front: a heading and a list of teasers.
std::string band(const std::string& heading, const std::vector<std::string>& teasers) {
    std::string html = "<section><h2>" + heading + "</h2><ol>";
    for (const std::string& item : teasers) html += item;
    return html + "</ol></section>";
}

// A band of short teasers, on an index or beside an article.
std::string sportBand() {
    return band("Sport",
                {teaser("School wins the chess cup", "Pupils beat eleven other schools to win it."),
                 teaser("Rowing club turns a hundred", "Old members row the river once more."),
                 teaser("Marathon moves to May", "The course will avoid the closed bridge.")});
}

class ArticleRulesTest : public testing::TestWithParam<RuleCase> {};

TEST_P(ArticleRulesTest, KeepsWhatTheRuleKeeps) {
    expectRuleHolds(GetParam());
}

// Headlines of other stories, each a link around the title and its date,
// in a box under a label of its own.
const std::string kHeadlineBox =
    "<div><div>More about the town's roads</div><div>"
    "<div><a href='/library'><div>Mayor opens the new library in the old mill</div>"
    "<time>May 2, 2026</time></a></div>"
    "<div><a href='/floods'><div>Floods reach the lower town for the third time</div>"
    "<time>May 3, 2026</time></a></div></div></div>";

// The same kind of links as a writer's list under an item of the text.
const std::string kLinksUnderAnItem =
    "<ul><li>Repairs the engineers list as still to do:<ul>"
    "<li><a href='/r1'>Repair 1043 – replace the rusted railings on the north side</a></li>"
    "<li><a href='/r2'>Repair 1044 – reseal the deck before the winter frosts</a></li>"
    "<li><a href='/r3'>Repair 1045 – clear the drains under the eastern arch</a></li>"
    "</ul></li></ul>";

// A list of sources: each item a sentence that links its source.
const std::string kSources =
    "<ul><li>The <a href='/report'>engineers' report on the state of the bridge</a>, "
    "published in March.</li><li>The <a href='/minutes'>minutes of the council's "
    "meeting</a>, with the vote.</li></ul>";

// The site, the dates and the author in one line.
const std::string kPublicationLine =
    "<p>Town News | 13.12.2026 at 08:00 • Updated 14.12.2026 at 09:15 | By Jane Doe "
    "(with Sam Roe)</p>";

// A story whose every paragraph stands in a wrapper of its own.
std::string wrappedParagraphs(int first, int last, const std::string& wrapperClass) {
    std::string html;
    for (int i = first; i <= last; ++i)
        html += "<div class='" + wrapperClass + "'>" + storyParagraph(i) + "</div>";
    return html;
}

const std::string kNewsletterBox =
    "<div class='newsletter-signup'><p>Our morning letter brings the news from the town hall, "
    "the roads, the bridges and the council's budget, in your inbox at seven.</p></div>";

// Readers' comments, each as long as a paragraph of the story.
std::string comments(int count) {
    std::string html = "<section id='comments'>";
    for (int i = 0; i < count; ++i)
        html += "<div class='rail'><p>Comment " + std::to_string(i) +
                ": I was there when the bridge was last closed, and the ferry ran every hour; "
                "it was slow, but we managed, and I think we will manage again this "
                "time.</p></div>";
    return html + "</section>";
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ArticleRulesTest,
    testing::Values(
        RuleCase{"box of headlines amid the text",
                 storyAround(kHeadlineBox),
                 {},
                 {"Mayor opens", "Floods reach"}},
        RuleCase{"links listed under an item of the text",
                 storyAround(kLinksUnderAnItem),
                 {"Repair 1043", "Repair 1045"},
                 {}},
        RuleCase{
            "sources amid the text", storyAround(kSources), {"engineers' report", "minutes"}, {}},
        // How long the story takes to read is no part of it; a sentence
        // about reading time is.
        RuleCase{"reading time over the story",
                 storyBetween("<p><span>5 min read</span></p>", ""),
                 {"council met on day 1 "},
                 {"min read"}},
        RuleCase{"sentence on reading time over the story",
                 storyBetween("<p>Reading time fell by 5 min.</p>", ""),
                 {"Reading time fell"},
                 {}},
        // When the story came out and changed, with the site and the
        // author: over the story the page's header, under it the story's
        // own note; a title with its copyright years is no such line.
        RuleCase{"publication line over the story",
                 storyBetween(kPublicationLine, ""),
                 {"council met on day 1 "},
                 {"Updated", "Sam Roe"}},
        RuleCase{"publication line under the story",
                 storyBetween("", kPublicationLine),
                 {"council met on day 6 ", "Updated 14.12.2026"},
                 {}},
        RuleCase{"title with copyright years over the story",
                 storyBetween("<p>Bridge works<br>...or, why we wait.<br>© 2025, 2026 Town "
                              "News</p>",
                              ""),
                 {"why we wait", "2025, 2026"},
                 {}},
        // An advertisement's label, amid the story or under it, labels
        // nothing once the advertisement is gone; a sentence on
        // advertising is the story's.
        RuleCase{"advertisement labels",
                 storyAround("<div><p>Advertisement</p><div class='slot'></div></div>") +
                     storyBetween("", "<p>ADVERTISEMENT</p>"),
                 {"council met on day 4 "},
                 {"Advertisement", "ADVERTISEMENT"}},
        RuleCase{"sentence on advertising",
                 storyBetween("",
                              "<p>Advertising.</p><p>Advertisement space on the bridge "
                              "will be sold.</p>"),
                 {"Advertising.", "Advertisement space"},
                 {}},
        // Links to the sections above the story, ending in its headline,
        // tell where the page is; a line of the story that links and ends
        // in the same words is the story's.
        RuleCase{"breadcrumb trail over the story",
                 storyBetween("<div><a href='/news'>News</a> › <a href='/news/town'>Town</a> › "
                              "<span>Bridge to close</span></div>",
                              ""),
                 {"council met on day 1 "},
                 {"News ›", "Town ›"}},
        RuleCase{"linked line ending in the headline",
                 storyBetween("<p>The <a href='/council'>council</a> voted on Monday: bridge to "
                              "close</p>",
                              ""),
                 {"council voted on Monday: bridge to close"},
                 {}},
        // A script or frame in the head starts the body early, with the
        // title in it: the heading that repeats the title still goes.
        RuleCase{"title's heading under a broken head",
                 pageWithHeadFirst("<iframe src='/counter'></iframe>",
                                   "<article><h1>Bridge to close</h1>" + storyParagraphs(1, 6) +
                                       "</article>"),
                 {"council met on day 1 "},
                 {"Bridge to close"}},
        RuleCase{"other heading under a broken head",
                 pageWithHeadFirst("<iframe src='/counter'></iframe>",
                                   "<article><h1>Works start in spring</h1>" +
                                       storyParagraphs(1, 6) + "</article>"),
                 {"Works start in spring", "council met on day 1 "},
                 {}},
        // A section front: its densest prose is a list of teasers, and so
        // are its other bands.
        RuleCase{"index of teaser lists",
                 pageWithHeadFirst(
                     "", "<main>" +
                             band("Town",
                                  {teaser("Bridge to close for repairs",
                                          "The council agreed, after a long debate, to repair the "
                                          "old bridge over the river; the works start in spring."),
                                   teaser("Mayor opens the new library",
                                          "The library in the old mill has ten thousand books, a "
                                          "café and a reading room for children of all ages."),
                                   teaser("Floods reach the lower town",
                                          "Shops in the lower town were closed on Monday as the "
                                          "water rose for the third time this winter.")}) +
                             sportBand() + "</main>"),
                 {"ten thousand books", "Pupils beat eleven", "avoid the closed bridge"},
                 {}},
        // An article with the same lists beside it: they are other stories.
        RuleCase{"article beside teaser lists",
                 pageWithHeadFirst("", "<main><article>" + storyParagraphs(1, 6) + "</article>" +
                                           sportBand() + "</main>"),
                 {"council met on day 6 "},
                 {"Pupils beat eleven", "Rowing club"}},
        // Names are weak evidence: wrappers named for the layout ("rail")
        // that hold the story's paragraphs, or its columns, are the story;
        // a box named as chrome amid it and comments longer than it are not.
        RuleCase{"each paragraph in a wrapper named for layout",
                 pageWithHeadFirst("", "<article class='rail'>" +
                                           wrappedParagraphs(1, 6, "layout rail") + "</article>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {}},
        RuleCase{"story in columns named for layout",
                 pageWithHeadFirst("", "<div class='main-rail'><div class='col rail'>" +
                                           storyParagraphs(1, 3) + "</div><div class='col rail'>" +
                                           storyParagraphs(4, 6) + "</div></div>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {}},
        RuleCase{
            "box beside a story named for layout",
            pageWithHeadFirst("", "<div class='rail'>" + wrappedParagraphs(1, 3, "rail") +
                                      kNewsletterBox + wrappedParagraphs(4, 6, "rail") + "</div>"),
            {"council met on day 6 "},
            {"morning letter"}},
        // A box of a form with a line of invitation is the form's; a story
        // beside a form in one wrapper is still the story.
        RuleCase{"box to sign up under the story",
                 storyBetween("",
                              "<div><h3>Get the morning briefing</h3><p>Sign up to receive the "
                              "day's top stories in your inbox.</p><form><input type='email'>"
                              "<button>Sign up</button></form></div>"),
                 {"council met on day 6 "},
                 {"morning briefing", "Sign up to receive"}},
        RuleCase{"story beside a search form",
                 pageWithHeadFirst("",
                                   "<div><form><input name='q'><button>Search</button>"
                                   "</form>" +
                                       storyParagraphs(1, 6) + "</div>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {}},
        // Some frameworks wrap the whole page in one form.
        RuleCase{"story inside a form around the page",
                 pageWithHeadFirst("", "<form method='post' action='story.aspx'><div>" +
                                           wrappedParagraphs(1, 6, "rail") + "</div></form>"),
                 {"council met on day 1 ", "council met on day 6 "},
                 {}},
        RuleCase{"comments longer than a story named for layout",
                 pageWithHeadFirst("", "<div class='rail'>" + wrappedParagraphs(1, 2, "rail") +
                                           "</div><div class='below'>" + comments(8) + "</div>"),
                 {"council met on day 1 ", "council met on day 2 "},
                 {"I was there"}}),
    ruleCaseName);

}  // namespace
}  // namespace bm
