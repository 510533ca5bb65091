/*
 * Reads back a written book and checks it piece by piece. The checks cover the zip layout
 * (mimetype first and stored, images stored, the rest deflated), the container leading to the
 * package, and a spine of cover, title page, articles and, when something failed, the omissions
 * page. They also cover the metadata and a fresh identifier per book, the title and omissions
 * pages, and a nav and NCX that give the same contents lines. Awkward text must be escaped, each
 * chapter must have its parts, and the sources must be called in order. navigationLines and
 * ncxLines reduce both tables of contents to ContentsLine values so they can be compared with one
 * expected list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "epub/epub_writer.h"
#include "epub_reading.h"
#include "sample_books.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

class EpubLayoutTest : public ::testing::Test {
protected:
    // Each call replaces the book of the call before.
    std::vector<ZipEntry> write(const SampleBook& sample) {
        // Works on a copy so the sample stays unchanged. replaceExisting lets a second write in
        // the same test overwrite the first book.
        EpubBook book = sample.book;
        book.replaceExisting = true;
        writeEpub(bookPath(), book, sample.sources());
        return readZipEntries(bookPath());
    }
    std::string bookPath() const { return m_folder.file("book.epub"); }

    static std::vector<XmlElement> document(const std::vector<ZipEntry>& entries,
                                            const std::string& name) {
        return readXmlElements(entryContent(entries, name));
    }

    TempFolder m_folder;
};

// Reads at most size raw bytes. gcount trims the string when the file is shorter, so the offset
// checks below fail instead of seeing zero padding.
std::string fileStart(const std::string& path, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
}

TEST_F(EpubLayoutTest, MimetypeComesFirstStoredWithoutExtraField) {
    const auto entries = write(richBook());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, "mimetype");
    EXPECT_EQ(entries[0].method, ZIP_CM_STORE);
    EXPECT_EQ(entries[0].content, "application/epub+zip");
    // Images are compressed already; everything else is deflated.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const bool image = entries[i].name.starts_with("OEBPS/images/");
        EXPECT_EQ(entries[i].method, image ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << entries[i].name;
    }
    // Readers sniff the type at fixed offsets: name at 30, type at 38, so
    // the local header's extra field length (offset 28) must be zero.
    const std::string start = fileStart(bookPath(), 58);
    EXPECT_EQ(start.substr(0, 4), std::string("PK\x03\x04"));
    // Both bytes of the extra field length, at offsets 28 and 29, must be zero.
    EXPECT_EQ(start.substr(28, 2), std::string("\0\0", 2));
    EXPECT_EQ(start.substr(30), "mimetypeapplication/epub+zip");
}

TEST_F(EpubLayoutTest, ContainerLeadsToAPackageWhoseSpineIsTheArticleOrder) {
    const SampleBook sample = richBook();
    const auto entries = write(sample);
    const auto rootfiles = elementsNamed(document(entries, "META-INF/container.xml"), "rootfile");
    ASSERT_EQ(rootfiles.size(), 1u);
    EXPECT_EQ(rootfiles[0].attributes.at("full-path"), "OEBPS/content.opf");
    EXPECT_EQ(rootfiles[0].attributes.at("media-type"), "application/oebps-package+xml");

    const auto package = document(entries, "OEBPS/content.opf");
    std::map<std::string, std::string> hrefOfId;
    for (const XmlElement& item : elementsNamed(package, "item"))
        hrefOfId[item.attributes.at("id")] = item.attributes.at("href");
    std::vector<std::string> spine;
    for (const XmlElement& itemref : elementsNamed(package, "itemref"))
        spine.push_back(hrefOfId.at(itemref.attributes.at("idref")));
    // Three pages besides the articles: cover, title page and, since the rich sample lists
    // failures, the omissions page.
    ASSERT_EQ(spine.size(), sample.book.articles.size() + 3);
    EXPECT_EQ(spine[0], "cover.xhtml");
    EXPECT_EQ(spine[1], "title.xhtml");
    for (std::size_t i = 0; i < sample.book.articles.size(); ++i) {
        const auto chapter = document(entries, "OEBPS/" + spine[i + 2]);
        // Chapter i belongs to article i when its source paragraph holds that article's address,
        // which proves that the spine keeps the article order.
        EXPECT_NE(textsOf(chapter, "p.source")[0].find(sample.book.articles[i].address),
                  std::string::npos);
    }
    EXPECT_EQ(spine.back(), "omitted.xhtml");
    // Every file but the fixed three is in the manifest, and every item is a file.
    std::set<std::string> listed;
    // Manifest hrefs are relative to OEBPS/, so they are prefixed before being compared with the
    // zip names.
    for (const auto& [id, href] : hrefOfId) listed.insert("OEBPS/" + href);
    std::set<std::string> stored;
    for (const ZipEntry& entry : entries) stored.insert(entry.name);
    for (const char* fixed : {"mimetype", "META-INF/container.xml", "OEBPS/content.opf"})
        EXPECT_EQ(stored.erase(fixed), 1u) << fixed;
    EXPECT_EQ(listed, stored);
}

TEST_F(EpubLayoutTest, MetadataNamesTheBook) {
    const auto entries = write(ordinaryBook());
    const auto package = document(entries, "OEBPS/content.opf");
    EXPECT_EQ(textsOf(package, "dc:title"), std::vector<std::string>{"Morning News 2024-03-05"});
    EXPECT_EQ(textsOf(package, "dc:date"), std::vector<std::string>{"2024-03-05"});
    EXPECT_EQ(textsOf(package, "dc:language"), std::vector<std::string>{"en"});
    EXPECT_EQ(textsOf(package, "dc:description"),
              std::vector<std::string>{"Created on 03-05-2024"});
    const auto identifiers = elementsNamed(package, "dc:identifier");
    ASSERT_EQ(identifiers.size(), 1u);
    // A version-4 UUID: the third group starts with 4, and the fourth starts with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        identifiers[0].text,
        std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << identifiers[0].text;
    EXPECT_EQ(elementsNamed(package, "package")[0].attributes.at("unique-identifier"),
              identifiers[0].attributes.at("id"));
    const auto metas = elementsNamed(package, "meta");
    // Exactly two metas, with the modified date first.
    ASSERT_EQ(metas.size(), 2u);
    EXPECT_EQ(metas[0].attributes.at("property"), "dcterms:modified");
    EXPECT_TRUE(
        std::regex_match(metas[0].text, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ")));
    // The NCX names the same book.
    std::string uid;
    for (const XmlElement& meta : elementsNamed(document(entries, "OEBPS/toc.ncx"), "meta")) {
        if (meta.attributes.at("name") == "dtb:uid") uid = meta.attributes.at("content");
    }
    EXPECT_EQ(uid, identifiers[0].text);
    // Each book is a new publication.
    const auto again = write(ordinaryBook());
    EXPECT_NE(textsOf(document(again, "OEBPS/content.opf"), "dc:identifier")[0],
              identifiers[0].text);
}

TEST_F(EpubLayoutTest, TitlePageShowsTheDateOnceAndTheSitesWithTheirCounts) {
    const auto page = document(write(richBook()), "OEBPS/title.xhtml");
    EXPECT_EQ(textsOf(page, "h1"), std::vector<std::string>{"Brindlemark News"});
    EXPECT_EQ(textsOf(page, "p.book-date"), std::vector<std::string>{"Sunday, 13 December 2026"});
    const std::string all = textsOf(page, "body")[0];
    // find equals rfind only when the text occurs at most once, so the date is not repeated
    // anywhere in the body.
    for (const char* once : {"13 December", "2026"})
        EXPECT_EQ(all.find(once), all.rfind(once)) << once << " in " << all;
    EXPECT_EQ(textsOf(page, "li"),
              (std::vector<std::string>{"The Harbour Post \xE2\x80\x94 2 articles",
                                        "Valley Courier \xE2\x80\x94 1 article"}));
    std::vector<std::string> targets;
    for (const XmlElement& link : elementsNamed(page, "a"))
        targets.push_back(link.attributes.at("href"));
    // Each site links to its first chapter, and the omitted line links to the omissions page.
    EXPECT_EQ(targets, (std::vector<std::string>{"c0001.xhtml", "c0003.xhtml", "omitted.xhtml"}));
    EXPECT_EQ(textsOf(page, "p.omitted"),
              std::vector<std::string>{"Not in this book \xE2\x80\x94 1 site, 1 article"});
}

TEST_F(EpubLayoutTest, TitlePageCountsASiteThatComesBackOnce) {
    const auto page = document(write(hardTextBook()), "OEBPS/title.xhtml");
    // hardTextBook's first site appears in two separate runs of chapters, yet it is one line with
    // the count of 4 for both runs together, and only three sites are listed.
    EXPECT_EQ(textsOf(page, "li")[0], "Site <One> & \"Co\" \xE2\x80\x94 4 articles");
    EXPECT_EQ(textsOf(page, "li").size(), 3u);
    // This book lists no failures, so the title page has no omitted line.
    EXPECT_TRUE(textsOf(page, "p.omitted").empty());
}

TEST_F(EpubLayoutTest, NotInThisBookGivesEachFailureItsReasonOnTheLastPage) {
    const auto entries = write(richBook());
    const auto page = document(entries, "OEBPS/omitted.xhtml");
    EXPECT_EQ(textsOf(page, "h1"), std::vector<std::string>{"Not in this book"});
    EXPECT_EQ(textsOf(page, "h2"), (std::vector<std::string>{"Sites", "Articles"}));
    // dt holds the site's name, then the article's title.
    EXPECT_EQ(textsOf(page, "dt"),
              (std::vector<std::string>{"Northern Echo", "Council meeting postponed"}));
    // Each dd pair is the reason followed by the address: the site's address for the site, the
    // article's address for the article.
    EXPECT_EQ(textsOf(page, "dd"),
              (std::vector<std::string>{"The index page could not be fetched: HTTP 503",
                                        "https://echo.example/", "The page holds no article",
                                        "https://valley.example/2026/12/13/council"}));
}

TEST_F(EpubLayoutTest, NothingFailedMeansNoNotInThisBookPage) {
    const auto entries = write(ordinaryBook());
    // Both the file names and the texts of the main documents are searched, so no leftover link or
    // entry for the omissions page remains.
    for (const ZipEntry& entry : entries)
        EXPECT_EQ(entry.name.find("omitted"), std::string::npos) << entry.name;
    for (const char* name :
         {"OEBPS/content.opf", "OEBPS/nav.xhtml", "OEBPS/toc.ncx", "OEBPS/title.xhtml"}) {
        const std::string content = entryContent(entries, name);
        EXPECT_EQ(content.find("omitted"), std::string::npos) << name;
        EXPECT_EQ(content.find("Not in this book"), std::string::npos) << name;
    }
}

// One line of a table of contents: how deep, what it says, where it leads.
struct ContentsLine {
    // level 0 is a site and level 1 an article under it. The defaulted == compares all three
    // fields, and operator<< lets gtest print lines that differ.
    int level;
    std::string label;
    std::string target;
    friend bool operator==(const ContentsLine&, const ContentsLine&) = default;
};

std::ostream& operator<<(std::ostream& out, const ContentsLine& line) {
    return out << line.level << " " << line.label << " -> " << line.target;
}

// The table of contents' lines; the landmarks' links (which have a type) are not among them.
std::vector<ContentsLine> navigationLines(const std::vector<XmlElement>& nav) {
    // Depth is measured from the first link. Each nesting of the list adds two depths (an li and
    // an ol), so halving gives the level: a link at depth d + 2 is level 1. Links with an
    // epub:type are landmarks and are skipped.
    std::vector<ContentsLine> lines;
    const auto links = elementsNamed(nav, "a");
    for (const XmlElement& link : links) {
        if (!link.attributes.contains("epub:type"))
            lines.push_back(
                {(link.depth - links[0].depth) / 2, link.text, link.attributes.at("href")});
    }
    return lines;
}

// Each navPoint becomes a line. Its target is the first content element after it, its label the
// first text element after it, and its level is its depth minus the first navPoint's depth, since
// child navPoints sit directly inside their parent. Each playOrder is appended to orders in the
// same sequence.
std::vector<ContentsLine> ncxLines(const std::vector<XmlElement>& ncx, std::vector<int>* orders) {
    std::vector<ContentsLine> lines;
    int firstDepth = -1;
    for (std::size_t i = 0; i < ncx.size(); ++i) {
        if (ncx[i].name != "navPoint") continue;
        if (firstDepth < 0) firstDepth = ncx[i].depth;
        std::string src;
        // An NCX navPoint holds its own label and content before its child navPoints, so the first
        // content found belongs to this point and the search stops there.
        for (std::size_t k = i + 1; k < ncx.size() && src.empty(); ++k) {
            if (ncx[k].name == "content") src = ncx[k].attributes.at("src");
        }
        // Parses the tail of the list after this navPoint and takes the text of its first text
        // element.
        const std::string label = elementsNamed({ncx.begin() + i + 1, ncx.end()}, "text")[0].text;
        lines.push_back({ncx[i].depth - firstDepth, label, src});
        orders->push_back(std::stoi(ncx[i].attributes.at("playOrder")));
    }
    return lines;
}

TEST_F(EpubLayoutTest, ContentsListTheSitesAndUnderEachItsArticles) {
    const auto entries = write(ordinaryBook());
    // Each site line points at the same file as its first article.
    const std::vector<ContentsLine> expected = {{0, "Harbour Gazette", "c0001.xhtml"},
                                                {1, "New ferry line opens", "c0001.xhtml"},
                                                {1, "Fish market moves", "c0002.xhtml"},
                                                {0, "Valley Courier", "c0003.xhtml"},
                                                {1, "Rain expected", "c0003.xhtml"}};
    const auto nav = document(entries, "OEBPS/nav.xhtml");
    EXPECT_EQ(elementsNamed(nav, "nav")[0].attributes.at("epub:type"), "toc");
    EXPECT_EQ(navigationLines(nav), expected);
    std::vector<int> playOrders;
    EXPECT_EQ(ncxLines(document(entries, "OEBPS/toc.ncx"), &playOrders), expected);
    // A site shares its first article's number: same target, same place.
    EXPECT_EQ(playOrders, (std::vector<int>{1, 1, 2, 3, 3}));
}

TEST_F(EpubLayoutTest, ASiteThatComesBackGetsAnotherGroupAndTheOrderStays) {
    const auto entries = write(hardTextBook());
    const std::string first = "Site <One> & \"Co\"";
    // A site name given as raw UTF-8 bytes.
    const std::string hebrewSite = "\xD7\x97\xD7\x93\xD7\xA9\xD7\x95\xD7\xAA";
    std::vector<std::string> sites;
    for (const ContentsLine& line : navigationLines(document(entries, "OEBPS/nav.xhtml"))) {
        if (line.level == 0) sites.push_back(line.label + " " + line.target);
    }
    // The first site comes back after others and is given a second group at c0008, not merged with
    // its first group at c0001. A site with no name is shown as Unnamed site.
    EXPECT_EQ(sites,
              (std::vector<std::string>{first + " c0001.xhtml", hebrewSite + " c0004.xhtml",
                                        "Unnamed site c0006.xhtml", first + " c0008.xhtml"}));
    std::vector<int> playOrders;
    ncxLines(document(entries, "OEBPS/toc.ncx"), &playOrders);
    // play orders never go back, and the last is 8: one per chapter file from c0001 to c0008, with
    // no omissions page in this book.
    EXPECT_TRUE(std::is_sorted(playOrders.begin(), playOrders.end()));
    EXPECT_EQ(playOrders.back(), 8);
}

TEST_F(EpubLayoutTest, HardTitleIsEscapedInEveryDocument) {
    const auto entries = write(hardTextBook());
    // Every document parses: nothing unescaped, no forbidden character.
    for (const ZipEntry& entry : entries) {
        // Images, the mimetype entry and style sheets are not XML. Every other entry must parse.
        if (!entry.name.starts_with("OEBPS/images/") && entry.name != "mimetype" &&
            !entry.name.ends_with(".css")) {
            EXPECT_NO_THROW(readXmlElements(entry.content)) << entry.name;
        }
    }
    EXPECT_EQ(textsOf(document(entries, "OEBPS/content.opf"), "dc:title")[0], kHardTitleClean);
    const auto ncx = document(entries, "OEBPS/toc.ncx");
    EXPECT_EQ(textsOf(ncx, "text")[0], kHardTitleClean);  // docTitle
    EXPECT_EQ(textsOf(ncx, "text")[2], kHardTitleClean);  // the first article
    // Link 0 is the first site's line, and link 1 is its first article.
    EXPECT_EQ(textsOf(document(entries, "OEBPS/nav.xhtml"), "a")[1], kHardTitleClean);
    const auto chapter = document(entries, "OEBPS/c0001.xhtml");
    EXPECT_EQ(textsOf(chapter, "title"), std::vector<std::string>{kHardTitleClean});
    EXPECT_EQ(textsOf(chapter, "h1"), std::vector<std::string>{kHardTitleClean});
    EXPECT_EQ(textsOf(document(entries, "OEBPS/title.xhtml"), "h1")[0], kHardTitleClean);
}

TEST_F(EpubLayoutTest, ArticleBecomesHeadingParagraphsAndSource) {
    const auto chapter = document(write(ordinaryBook()), "OEBPS/c0001.xhtml");
    EXPECT_EQ(textsOf(chapter, "h1"), std::vector<std::string>{"New ferry line opens"});
    // First the byline, here only the site, then the body paragraphs and the source line. The
    // newline inside the second body paragraph becomes the single br counted next.
    EXPECT_EQ(textsOf(chapter, "p"),
              (std::vector<std::string>{"Harbour Gazette", "The first ferry left at six.",
                                        "Passengers cheered.\nSome waved flags.",
                                        "Source: https://gazette.example/2024/03/05/ferry"}));
    EXPECT_EQ(elementsNamed(chapter, "br").size(), 1u);
    const auto links = elementsNamed(chapter, "a");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].attributes.at("href"), "https://gazette.example/2024/03/05/ferry");
    // The first body paragraph carries dir="auto", so its text direction is set by its content.
    EXPECT_EQ(elementsNamed(chapter, "p")[1].attributes.at("dir"), "auto");
}

TEST_F(EpubLayoutTest, ChapterOpensWithHeadlineThenBylinesDateAndSite) {
    const auto entries = write(richBook());
    const auto ferry = document(entries, "OEBPS/c0001.xhtml");
    EXPECT_EQ(textsOf(ferry, "title"),
              std::vector<std::string>{"Ferry timetable changes from Monday"});
    EXPECT_EQ(textsOf(ferry, "h1"),
              std::vector<std::string>{"Ferry timetable changes from Monday"});
    EXPECT_EQ(textsOf(ferry, "p.byline"),
              std::vector<std::string>{
                  "Mara Quinn, Tom Ellery \xC2\xB7 13 December 2026 \xC2\xB7 The Harbour Post"});
    // The article's own language.
    EXPECT_EQ(elementsNamed(ferry, "html")[0].attributes.at("xml:lang"), "en-GB");
    const auto tide = document(entries, "OEBPS/c0002.xhtml");
    EXPECT_EQ(
        textsOf(tide, "p.byline"),
        std::vector<std::string>{"Mara Quinn \xC2\xB7 12 December 2026 \xC2\xB7 The Harbour Post"});
    // The tide article gives no language of its own, so its chapter is marked plain en.
    EXPECT_EQ(elementsNamed(tide, "html")[0].attributes.at("xml:lang"), "en");
    // No headline: the page's title, whose tail is not the site's; a date
    // that reads as none is left out.
    const auto review = document(entries, "OEBPS/c0003.xhtml");
    EXPECT_EQ(textsOf(review, "h1"), std::vector<std::string>{"Review - The Quiet Earth"});
    EXPECT_EQ(textsOf(review, "p.byline"),
              std::vector<std::string>{"Lena Voss \xC2\xB7 Valley Courier"});
}

TEST_F(EpubLayoutTest, ContentsNameChaptersWithoutTheSiteAndEndWithWhatFailed) {
    const auto entries = write(richBook());
    const std::vector<ContentsLine> expected = {
        {0, "The Harbour Post", "c0001.xhtml"},
        {1, "Ferry timetable changes from Monday", "c0001.xhtml"},
        {1, "Spring tide expected this weekend", "c0002.xhtml"},
        {0, "Valley Courier", "c0003.xhtml"},
        {1, "Review - The Quiet Earth", "c0003.xhtml"},
        {0, "Not in this book", "omitted.xhtml"}};
    const auto nav = document(entries, "OEBPS/nav.xhtml");
    EXPECT_EQ(navigationLines(nav), expected);
    std::vector<int> playOrders;
    EXPECT_EQ(ncxLines(document(entries, "OEBPS/toc.ncx"), &playOrders), expected);
    // Six lines and four numbers: each site shares the number of its first article, and the
    // omissions page takes the last.
    EXPECT_EQ(playOrders, (std::vector<int>{1, 1, 2, 3, 3, 4}));
    std::map<std::string, std::string> landmarks;
    for (const XmlElement& link : elementsNamed(nav, "a")) {
        if (link.attributes.contains("epub:type"))
            landmarks[link.attributes.at("epub:type")] = link.attributes.at("href");
    }
    // Three landmarks: the cover page, the title page, and the first chapter as the start of the
    // body.
    EXPECT_EQ(landmarks, (std::map<std::string, std::string>{{"cover", "cover.xhtml"},
                                                             {"titlepage", "title.xhtml"},
                                                             {"bodymatter", "c0001.xhtml"}}));
}

TEST_F(EpubLayoutTest, SitesOfTheSameStoryAreNamedUnderTheHeadlineEachLinkedToItsArticle) {
    SampleBook sample = ordinaryBook();
    // Pairs of a site's name and an address. Only the https address is a web address, so Gamma is
    // named without a link.
    sample.book.articles[0].alsoReportedBy = {{"Beta & Co", "https://beta.example/a b"},
                                              {"Gamma", "ftp://gamma.example/x"}};
    const auto chapter = document(write(sample), "OEBPS/c0001.xhtml");
    const auto paragraphs = textsOf(chapter, "p");
    // Under the headline and its byline.
    ASSERT_GE(paragraphs.size(), 2u);
    EXPECT_EQ(elementsNamed(chapter, "p")[0].attributes.at("class"), "byline");
    EXPECT_EQ(paragraphs[1], "Also reported by: Beta & Co, Gamma");
    EXPECT_EQ(elementsNamed(chapter, "p")[1].attributes.at("class"), "also");
    const auto links = elementsNamed(chapter, "a");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].text, "Beta & Co");
    // The space in the address is percent-encoded in the link.
    EXPECT_EQ(links[0].attributes.at("href"), "https://beta.example/a%20b");
    // Only web addresses are linked; the source comes last as before.
    EXPECT_EQ(links[1].text, "https://gazette.example/2024/03/05/ferry");
    // Writes the same sample again (replacing the first book) to show that the second chapter has
    // no such line. rfind(x, 0) == 0 would mean the text starts with x.
    const auto other = document(write(sample), "OEBPS/c0002.xhtml");
    EXPECT_NE(textsOf(other, "p")[0].rfind("Also reported by", 0), 0u);
}

TEST_F(EpubLayoutTest, EmptyTitlesAndBodiesAndOddAddressesStillMakeChapters) {
    const auto entries = write(hardTextBook());
    // With empty title, body and address, the chapter gets Untitled as its heading and keeps only
    // the byline, with no source line.
    const auto emptyOne = document(entries, "OEBPS/c0003.xhtml");  // empty title, body, address
    EXPECT_EQ(textsOf(emptyOne, "h1"), std::vector<std::string>{"Untitled"});
    EXPECT_EQ(textsOf(emptyOne, "p"), std::vector<std::string>{"Site <One> & \"Co\""});
    const auto blankOne = document(entries, "OEBPS/c0007.xhtml");  // blank title and body
    EXPECT_EQ(textsOf(blankOne, "h1"), std::vector<std::string>{"Untitled"});
    // A javascript: address is shown as text and never linked.
    EXPECT_EQ(textsOf(blankOne, "p"), std::vector<std::string>{"Source: javascript:alert(1)"});
    EXPECT_TRUE(elementsNamed(blankOne, "a").empty());
    const auto first = document(entries, "OEBPS/c0001.xhtml");
    // Spaces, angle brackets and quotes are percent-encoded, and so is a # inside the fragment.
    // The first # is kept as the fragment mark.
    EXPECT_EQ(elementsNamed(first, "a")[0].attributes.at("href"),
              "https://one.example/a%20b?x=%3C1%3E&y=%222%22#f%23g");
    EXPECT_EQ(textsOf(first, "p")[0],
              "<script>, A & B \xC2\xB7 31 December 2024 \xC2\xB7 Site <One> & \"Co\"");
    EXPECT_EQ(textsOf(first, "p")[1], "Fish & chips <cost> \"more\" than 'ever'.");
    EXPECT_EQ(textsOf(first, "figcaption"), std::vector<std::string>{"cap & <tion> Photo: <you>"});
    EXPECT_EQ(textsOf(first, "cite"), std::vector<std::string>{"<cite> & co"});
    // The book's language was no language tag.
    EXPECT_EQ(textsOf(document(entries, "OEBPS/content.opf"), "dc:language"),
              std::vector<std::string>{"en"});
    // The chapter falls back to en as well.
    EXPECT_EQ(elementsNamed(first, "html")[0].attributes.at("xml:lang"), "en");
}

TEST_F(EpubLayoutTest, AsksTheCoverThenEachImageThenEachArticleOnceInOrder) {
    SampleBook sample = richBook();
    // Five more articles that only have a site, an address and a title. The article source below
    // gives them plain text because the sample holds no bodies for them.
    for (int i = 0; i < 5; ++i) {
        sample.book.articles.push_back({"Valley Courier", "https://c.example/" + std::to_string(i),
                                        "More " + std::to_string(i)});
    }
    std::vector<std::string> asked;
    EpubSources sources = sample.sources();
    sources.coverPicture = [&] {
        asked.push_back("cover");
        return sample.coverPicture;
    };
    sources.imageBytes = [&](std::size_t index) {
        asked.push_back("image " + std::to_string(index));
        return sample.images.at(index);
    };
    sources.article = [&](std::size_t index) {
        asked.push_back("article " + std::to_string(index));
        return index < sample.articles.size()
                   ? sample.articles[index]
                   : articleFromPlainText("Text of " + std::to_string(index));
    };
    writeEpub(bookPath(), sample.book, sources);
    // Cover first, then each image index once, then each article once: the rich sample's 3
    // articles plus these 5 give indices 0 to 7.
    EXPECT_EQ(asked, (std::vector<std::string>{"cover", "image 0", "image 1", "article 0",
                                               "article 1", "article 2", "article 3", "article 4",
                                               "article 5", "article 6", "article 7"}));
    // c0008 holds article index 7, since chapters are numbered from 1. Paragraph 1 is its body
    // after the byline.
    EXPECT_EQ(textsOf(document(readZipEntries(bookPath()), "OEBPS/c0008.xhtml"), "p")[1],
              "Text of 7");
}

TEST_F(EpubLayoutTest, BookWithoutArticlesListsItsTitlePage) {
    SampleBook sample = ordinaryBook();
    // Without articles, the contents fall back to one line for the title page. The spine keeps
    // only the cover and title pages, and the NCX has a single navPoint. The ordinary sample lists
    // no failures, so there is no omissions page.
    sample.book.articles.clear();
    const auto entries = write(sample);
    const auto nav = document(entries, "OEBPS/nav.xhtml");
    const std::vector<ContentsLine> titlePageOnly = {{0, "Morning News 2024-03-05", "title.xhtml"}};
    EXPECT_EQ(navigationLines(nav), titlePageOnly);
    EXPECT_EQ(elementsNamed(document(entries, "OEBPS/content.opf"), "itemref").size(), 2u);
    EXPECT_EQ(textsOf(document(entries, "OEBPS/toc.ncx"), "navPoint").size(), 1u);
}

}  // namespace
}  // namespace bm::test
