/*
 * Builds three sample books for the EPUB tests. Each one is a SampleBook: an EpubBook (titles,
 * addresses, image entries, omissions) paired with the articles, image bytes and cover picture
 * that its sources() lambdas hand out by position. ordinaryBook makes its articles from plain
 * texts through articleFromPlainText. hardTextBook fills every text field with markup characters,
 * control bytes, invalid UTF-8 and right-to-left or CJK text. richBook assembles hand-built
 * articles, registers two images by address, and adds a cover and two omissions. book.images and
 * sample.images are listed in the same order, and imageOfAddress holds positions into them.
 */
#include "sample_books.h"

#include "article_building.h"
#include "sample_pictures.h"

namespace bm::test {
namespace {

// Gives one article per body, in the given order, so the result lines up with book.articles. In
// the bodies, "\r\r" parts paragraphs, the plain-text form the fuzz test checks.
std::vector<Article> fromPlainTexts(const std::vector<std::string>& bodies) {
    std::vector<Article> articles;
    for (const std::string& body : bodies) articles.push_back(articleFromPlainText(body));
    return articles;
}

// Puts every inline kind in one paragraph (emphasis, code, strong and a link), plus block kinds
// the other articles lack.
Article ferryArticle() {
    Article article;
    article.headline = "Ferry timetable changes from Monday";
    article.bylines = {"Mara Quinn", "Tom Ellery"};
    article.published = "2026-12-13T07:30:00+00:00";
    article.siteName = "The Harbour Post";
    article.language = "en-GB";
    article.leadImage = kHarbourImage;
    // The list nests a second list in its middle item (flag true inside, false outside), so the
    // writer must handle a list inside a list item; the headings use levels 2 and 3.
    article.blocks = {
        paragraph(Runs{textRun("The island ferry runs "),
                       styled(InlineKind::emphasis, {textRun("twice")}),
                       textRun(" as often from Monday, the "),
                       link("https://harbour.example/council", {textRun("harbour council")}),
                       textRun(" said. Tickets bought with the "),
                       styled(InlineKind::code, {textRun("HARBOUR10")}), textRun(" code stay "),
                       styled(InlineKind::strong, {textRun("valid")}), textRun(".")}),
        heading(2, "What changes"),
        list(false,
             {{paragraph("Boats leave every half hour from six.")},
              {paragraph("The last boat leaves at midnight on Fridays:"),
               list(true, {{paragraph("from the north pier")}, {paragraph("from the old quay")}})},
              {paragraph("Bicycles travel free.")}}),
        heading(3, "What the skippers say"),
        quote({paragraph("We asked for this for ten years. It is good news for the island.")},
              "Ada Brenner, skippers' union", "https://harbour.example/union"),
        table({{"#Pier", "#First boat", "#Last boat"},
               {"North pier", "06:00", "23:30"},
               {"Old quay", "06:15", "00:00"}}),
        paragraph(Runs{textRun("Timetables are posted at both piers."), lineBreak(),
                       textRun("Call the harbour office with questions.")})};
    return article;
}

// Uses the same lead image address as ferryArticle, so one image serves two articles.
Article tideArticle() {
    Article article;
    article.headline = "Spring tide expected this weekend";
    article.bylines = {"Mara Quinn"};
    // Dated in HTTP date form, while ferryArticle uses ISO 8601 and reviewArticle free text, so
    // the writer meets three forms of date.
    article.published = "Sat, 12 Dec 2026 18:00:00 GMT";
    article.leadImage = kHarbourImage;  // not shown: the body has figures of its own
    // The second figure's address, kDroppedImage, has no entry in richBook's imageOfAddress, so no
    // bytes can be looked up for it.
    article.blocks = {
        paragraph("The highest tide of the year reaches the harbour wall on Sunday morning."),
        figure(kChartImage, "Tide heights for the week",
               {textRun("Tide heights this week, in metres.")}, "Chart: Harbour Office"),
        paragraph("The harbour master posted the times:"),
        preformatted({textRun("Sun 06:12  5.9 m\nSun 18:40  5.7 m\nMon 07:01  5.6 m")}),
        figure(kDroppedImage, "The flooded quay in 2019",
               {textRun("The quay under water in 2019.")}, "Photo: J. Okafor"),
        paragraph("Cars should be moved from the quay by Saturday night.")};
    return article;
}

// Has no site name, language or lead image, and its figure has an empty alt and no credit, so the
// writer must fall back for each.
Article reviewArticle() {
    Article article;
    article.headline = "";  // the page's title serves
    article.bylines = {"Lena Voss"};
    article.published = "last week";
    article.blocks = {figure(kHarbourImage, "", {textRun("The harbour, as the film opens.")}),
                      paragraph(Runs{textRun("A quiet film about a loud town. "),
                                     styled(InlineKind::emphasis, {textRun("The Quiet Earth")}),
                                     textRun(" opens at the Valley cinema on Friday.")})};
    return article;
}

}  // namespace

// Each lambda captures this, so the SampleBook must outlive the returned sources and must not move
// while they are in use. at() throws std::out_of_range for an index past the end.
EpubSources SampleBook::sources() const {
    EpubSources sources;
    sources.article = [this](std::size_t index) { return articles.at(index); };
    sources.imageBytes = [this](std::size_t index) { return images.at(index); };
    // The cover source is left unset when there is no picture, as in ordinaryBook and
    // hardTextBook.
    if (!coverPicture.empty()) sources.coverPicture = [this] { return coverPicture; };
    return sources;
}

// Two entries share a site, and the third comes from another site with an http address, so the
// book has two sites of unequal size.
SampleBook ordinaryBook() {
    SampleBook sample;
    EpubBook& book = sample.book;
    book.title = "Morning News 2024-03-05";
    book.date = {2024, 3, 5};
    book.description = "Created on 03-05-2024";
    book.articles = {
        {"Harbour Gazette", "https://gazette.example/2024/03/05/ferry", "New ferry line opens"},
        {"Harbour Gazette", "https://gazette.example/2024/03/05/market", "Fish market moves"},
        {"Valley Courier", "http://courier.example/news/2024-03-05/rain", "Rain expected"}};
    sample.articles =
        fromPlainTexts({"The first ferry left at six.\r\rPassengers cheered.\rSome waved flags.",
                        "The market moves to the old pier next month.",
                        "Heavy rain is expected in the valley.\r\rFarmers welcome it."});
    return sample;
}

// Each of the eight entries in book.articles gets one of the eight bodies below, by position. "not
// a tag!" is refused by isWellFormedLanguageTag, as the language tag test shows.
SampleBook hardTextBook() {
    SampleBook sample;
    EpubBook& book = sample.book;
    book.title = kHardTitle;
    book.date = {2024, 12, 31};
    book.language = "not a tag!";
    book.description = "Created on <12-31-2024> & \"more\"\x0B";
    const std::string hebrew =
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";  // shalom olam
    const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";    // marhaba
    const std::string cjk = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE4\xB8\xAD\xE6\x96\x87";
    // The entries include an empty address and title, a title padded with 3000 characters, a
    // blank-only title, a javascript: address and a percent-escape that is not hex.
    book.articles = {
        {"Site <One> & \"Co\"", "https://one.example/a b?x=<1>&y=\"2\"#f#g", kHardTitle},
        {"Site <One> & \"Co\"", "not an address", "Controls \x01\x0B\x1F here"},
        {"Site <One> & \"Co\"", "", ""},
        {"\xD7\x97\xD7\x93\xD7\xA9\xD7\x95\xD7\xAA", "http://xn--example.test/" + hebrew, hebrew},
        {"\xD7\x97\xD7\x93\xD7\xA9\xD7\x95\xD7\xAA", "https://example.test/%zz%41", arabic},
        {"", "https://cjk.example/\xE6\x97\xA5", cjk + " " + std::string(3000, 'L')},
        {"", "javascript:alert(1)", " \t\r\n  "},
        // The first site again, after the others.
        {"Site <One> & \"Co\"", "https://one.example/late",
         "Bad bytes \xC3\x28 \xED\xA0\x80 \xF4\x90"}};
    // The bodies include an empty one (third), a blank-only one (seventh), one with Windows CRLF
    // breaks, and one with four CRs in a row.
    sample.articles = fromPlainTexts(
        {"Fish & chips <cost> \"more\" than 'ever'.\r\rSecond paragraph.",
         "Bell\x07 vertical\x0B tab, unit\x1F separator, nul-free.\r\r\r\rAfter blank lines.", "",
         hebrew + " 123 " + hebrew + "\r\r" + arabic + "\r" + arabic,
         "Mixed " + arabic + " and English.\r\n\r\nWindows paragraph.\r\nWindows line.",
         cjk + "\xE3\x80\x82" + cjk + "\r\r\xEF\xBF\xBE\xEF\xBF\xBF noncharacters",
         "   \r\r \n \r\r\t",
         "Broken \xC3 UTF-8 \xE2\x82 here \xFF\xFE and \xF0\x9F\x98\x80 emoji."});
    // Markup and controls in the places only an article has.
    Article& first = sample.articles[0];
    // The reference stays valid because sample.articles is not resized after this point.
    first.bylines = {"<script>", "A & B\x01"};
    first.published = "2024-12-31";
    // hardTextBook has no imageOfAddress entries, so this figure's image cannot be found; only its
    // alt, caption and credit text are exercised.
    first.blocks.push_back(figure("https://one.example/x.jpg", "alt \"quoted\" <b>",
                                  {textRun("cap & <tion>")}, "Photo: <you>"));
    first.blocks.push_back(quote({paragraph("q")}, "<cite> & co", "javascript:alert(1)"));
    return sample;
}

// The third field of each entry is a page title with a site suffix. reviewArticle has an empty
// headline and depends on this title instead.
SampleBook richBook() {
    SampleBook sample;
    EpubBook& book = sample.book;
    book.title = "Brindlemark News";
    book.date = {2026, 12, 13};
    book.description = "Created on 12-13-2026";
    book.articles = {
        {"The Harbour Post", "https://harbour.example/2026/12/13/ferry",
         "Ferry timetable changes from Monday | The Harbour Post"},
        {"The Harbour Post", "https://harbour.example/2026/12/13/tide",
         "Spring tide expected this weekend - The Harbour Post"},
        {"Valley Courier", "https://valley.example/2026/12/13/review", "Review - The Quiet Earth"}};
    sample.articles = {ferryArticle(), tideArticle(), reviewArticle()};
    // Each entry gives the media type, width and height. These match the pictures generated at the
    // same positions in sample.images below.
    book.images = {{"image/jpeg", 800, 500}, {"image/png", 600, 300}};
    book.imageOfAddress = {{kHarbourImage, 0}, {kChartImage, 1}};
    sample.images = {harbourPicture(800, 500), chartPicture(600, 300)};
    // The cover is encoded again at the same size, so its bytes are the same as image 0's but come
    // through the cover source.
    sample.coverPicture = harbourPicture(800, 500);
    // Covers both omission kinds: a site whose index page failed, and a single article with no
    // article in its page.
    book.omissions = {{OmissionKind::Site, "Northern Echo", "https://echo.example/",
                       "The index page could not be fetched: HTTP 503"},
                      {OmissionKind::Article, "Council meeting postponed",
                       "https://valley.example/2026/12/13/council", "The page holds no article"}};
    return sample;
}

}  // namespace bm::test
