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
        EpubBook book = sample.book;
        book.replaceExisting = true;
        writeEpub(bookPath(), book, sample.bodySource());
        return readZipEntries(bookPath());
    }
    std::string bookPath() const { return m_folder.file("book.epub"); }

    static std::vector<XmlElement> document(const std::vector<ZipEntry>& entries,
                                            const std::string& name) {
        return readXmlElements(entryContent(entries, name));
    }

    TempFolder m_folder;
};

std::string fileStart(const std::string& path, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
}

TEST_F(EpubLayoutTest, MimetypeComesFirstStoredWithoutExtraField) {
    const auto entries = write(ordinaryBook());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, "mimetype");
    EXPECT_EQ(entries[0].method, ZIP_CM_STORE);
    EXPECT_EQ(entries[0].content, "application/epub+zip");
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].method, ZIP_CM_DEFLATE) << entries[i].name;
    // Readers sniff the type at fixed offsets: name at 30, type at 38, so
    // the local header's extra field length (offset 28) must be zero.
    const std::string start = fileStart(bookPath(), 58);
    EXPECT_EQ(start.substr(0, 4), std::string("PK\x03\x04"));
    EXPECT_EQ(start.substr(28, 2), std::string("\0\0", 2));
    EXPECT_EQ(start.substr(30), "mimetypeapplication/epub+zip");
}

TEST_F(EpubLayoutTest, ContainerLeadsToAPackageWhoseSpineIsTheArticleOrder) {
    const SampleBook sample = ordinaryBook();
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
    ASSERT_EQ(spine.size(), sample.book.articles.size() + 1);
    EXPECT_EQ(spine[0], "title.xhtml");
    for (std::size_t i = 0; i < sample.book.articles.size(); ++i) {
        const auto chapter = document(entries, "OEBPS/" + spine[i + 1]);
        EXPECT_EQ(textsOf(chapter, "h1"), std::vector<std::string>{sample.book.articles[i].title});
    }
    // Every file but the fixed three is in the manifest, and every item is a file.
    std::set<std::string> listed;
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
    EXPECT_TRUE(std::regex_match(
        identifiers[0].text,
        std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << identifiers[0].text;
    EXPECT_EQ(elementsNamed(package, "package")[0].attributes.at("unique-identifier"),
              identifiers[0].attributes.at("id"));
    const auto metas = elementsNamed(package, "meta");
    ASSERT_EQ(metas.size(), 1u);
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

TEST_F(EpubLayoutTest, TitlePageShowsTitleDateAndSites) {
    const auto page = document(write(ordinaryBook()), "OEBPS/title.xhtml");
    EXPECT_EQ(textsOf(page, "h1"), std::vector<std::string>{"Morning News 2024-03-05"});
    EXPECT_EQ(textsOf(page, "p"),
              (std::vector<std::string>{"2024-03-05", "Created on 03-05-2024"}));
    EXPECT_EQ(textsOf(page, "li"), (std::vector<std::string>{"Harbour Gazette", "Valley Courier"}));
}

// One line of a table of contents: how deep, what it says, where it leads.
struct ContentsLine {
    int level;
    std::string label;
    std::string target;
    friend bool operator==(const ContentsLine&, const ContentsLine&) = default;
};

std::ostream& operator<<(std::ostream& out, const ContentsLine& line) {
    return out << line.level << " " << line.label << " -> " << line.target;
}

std::vector<ContentsLine> navigationLines(const std::vector<XmlElement>& nav) {
    std::vector<ContentsLine> lines;
    const auto links = elementsNamed(nav, "a");
    for (const XmlElement& link : links)
        lines.push_back({(link.depth - links[0].depth) / 2, link.text, link.attributes.at("href")});
    return lines;
}

std::vector<ContentsLine> ncxLines(const std::vector<XmlElement>& ncx, std::vector<int>* orders) {
    std::vector<ContentsLine> lines;
    int firstDepth = -1;
    for (std::size_t i = 0; i < ncx.size(); ++i) {
        if (ncx[i].name != "navPoint") continue;
        if (firstDepth < 0) firstDepth = ncx[i].depth;
        std::string src;
        for (std::size_t k = i + 1; k < ncx.size() && src.empty(); ++k) {
            if (ncx[k].name == "content") src = ncx[k].attributes.at("src");
        }
        const std::string label = elementsNamed({ncx.begin() + i + 1, ncx.end()}, "text")[0].text;
        lines.push_back({ncx[i].depth - firstDepth, label, src});
        orders->push_back(std::stoi(ncx[i].attributes.at("playOrder")));
    }
    return lines;
}

TEST_F(EpubLayoutTest, ContentsListTheSitesAndUnderEachItsArticles) {
    const auto entries = write(ordinaryBook());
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
    const std::string hebrewSite = "\xD7\x97\xD7\x93\xD7\xA9\xD7\x95\xD7\xAA";
    std::vector<std::string> sites;
    for (const ContentsLine& line : navigationLines(document(entries, "OEBPS/nav.xhtml"))) {
        if (line.level == 0) sites.push_back(line.label + " " + line.target);
    }
    EXPECT_EQ(sites,
              (std::vector<std::string>{first + " c0001.xhtml", hebrewSite + " c0004.xhtml",
                                        "Unnamed site c0006.xhtml", first + " c0008.xhtml"}));
    std::vector<int> playOrders;
    ncxLines(document(entries, "OEBPS/toc.ncx"), &playOrders);
    EXPECT_TRUE(std::is_sorted(playOrders.begin(), playOrders.end()));
    EXPECT_EQ(playOrders.back(), 8);
}

TEST_F(EpubLayoutTest, HardTitleIsEscapedInEveryDocument) {
    const auto entries = write(hardTextBook());
    // Every document parses: nothing unescaped, no forbidden character.
    for (const ZipEntry& entry : entries) {
        if (entry.name != "mimetype" && entry.name.find(".css") == std::string::npos) {
            EXPECT_NO_THROW(readXmlElements(entry.content)) << entry.name;
        }
    }
    EXPECT_EQ(textsOf(document(entries, "OEBPS/content.opf"), "dc:title")[0], kHardTitleClean);
    const auto ncx = document(entries, "OEBPS/toc.ncx");
    EXPECT_EQ(textsOf(ncx, "text")[0], kHardTitleClean);  // docTitle
    EXPECT_EQ(textsOf(ncx, "text")[2], kHardTitleClean);  // the first article
    EXPECT_EQ(textsOf(document(entries, "OEBPS/nav.xhtml"), "a")[1], kHardTitleClean);
    const auto chapter = document(entries, "OEBPS/c0001.xhtml");
    EXPECT_EQ(textsOf(chapter, "title"), std::vector<std::string>{kHardTitleClean});
    EXPECT_EQ(textsOf(chapter, "h1"), std::vector<std::string>{kHardTitleClean});
    EXPECT_EQ(textsOf(document(entries, "OEBPS/title.xhtml"), "h1")[0], kHardTitleClean);
}

TEST_F(EpubLayoutTest, ArticleBecomesHeadingParagraphsAndSource) {
    const auto chapter = document(write(ordinaryBook()), "OEBPS/c0001.xhtml");
    EXPECT_EQ(textsOf(chapter, "h1"), std::vector<std::string>{"New ferry line opens"});
    EXPECT_EQ(textsOf(chapter, "p"),
              (std::vector<std::string>{"The first ferry left at six.",
                                        "Passengers cheered.\nSome waved flags.",
                                        "Source: https://gazette.example/2024/03/05/ferry"}));
    EXPECT_EQ(elementsNamed(chapter, "br").size(), 1u);
    const auto links = elementsNamed(chapter, "a");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].attributes.at("href"), "https://gazette.example/2024/03/05/ferry");
    EXPECT_EQ(elementsNamed(chapter, "p")[0].attributes.at("dir"), "auto");
}

TEST_F(EpubLayoutTest, SitesOfTheSameStoryAreNamedUnderTheHeadlineEachLinkedToItsArticle) {
    SampleBook sample = ordinaryBook();
    sample.book.articles[0].alsoReportedBy = {{"Beta & Co", "https://beta.example/a b"},
                                              {"Gamma", "ftp://gamma.example/x"}};
    const auto chapter = document(write(sample), "OEBPS/c0001.xhtml");
    const auto paragraphs = textsOf(chapter, "p");
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs[0], "Also reported by: Beta & Co, Gamma");
    EXPECT_EQ(elementsNamed(chapter, "p")[0].attributes.at("class"), "also");
    const auto links = elementsNamed(chapter, "a");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].text, "Beta & Co");
    EXPECT_EQ(links[0].attributes.at("href"), "https://beta.example/a%20b");
    // Only web addresses are linked; the source comes last as before.
    EXPECT_EQ(links[1].text, "https://gazette.example/2024/03/05/ferry");
    const auto other = document(write(sample), "OEBPS/c0002.xhtml");
    EXPECT_NE(textsOf(other, "p")[0].rfind("Also reported by", 0), 0u);
}

TEST_F(EpubLayoutTest, EmptyTitlesAndBodiesAndOddAddressesStillMakeChapters) {
    const auto entries = write(hardTextBook());
    const auto emptyOne = document(entries, "OEBPS/c0003.xhtml");  // empty title, body, address
    EXPECT_EQ(textsOf(emptyOne, "h1"), std::vector<std::string>{"Untitled"});
    EXPECT_TRUE(elementsNamed(emptyOne, "p").empty());
    const auto blankOne = document(entries, "OEBPS/c0007.xhtml");  // blank title and body
    EXPECT_EQ(textsOf(blankOne, "h1"), std::vector<std::string>{"Untitled"});
    EXPECT_EQ(textsOf(blankOne, "p"), std::vector<std::string>{"Source: javascript:alert(1)"});
    EXPECT_TRUE(elementsNamed(blankOne, "a").empty());
    const auto first = document(entries, "OEBPS/c0001.xhtml");
    EXPECT_EQ(elementsNamed(first, "a")[0].attributes.at("href"),
              "https://one.example/a%20b?x=%3C1%3E&y=%222%22#f%23g");
    EXPECT_EQ(textsOf(first, "p")[0], "Fish & chips <cost> \"more\" than 'ever'.");
    // The book's language was no language tag.
    EXPECT_EQ(textsOf(document(entries, "OEBPS/content.opf"), "dc:language"),
              std::vector<std::string>{"en"});
    EXPECT_EQ(elementsNamed(first, "html")[0].attributes.at("xml:lang"), "en");
}

TEST_F(EpubLayoutTest, AsksEachBodyOnceInReadingOrder) {
    SampleBook sample = ordinaryBook();
    for (int i = 0; i < 5; ++i) {
        sample.book.articles.push_back({"Valley Courier", "https://c.example/" + std::to_string(i),
                                        "More " + std::to_string(i)});
    }
    std::vector<std::size_t> asked;
    writeEpub(bookPath(), sample.book, [&](std::size_t index) {
        asked.push_back(index);
        return std::string("Text of ") + std::to_string(index);
    });
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(textsOf(document(readZipEntries(bookPath()), "OEBPS/c0008.xhtml"), "p")[0],
              "Text of 7");
}

TEST_F(EpubLayoutTest, BookWithoutArticlesListsItsTitlePage) {
    SampleBook sample = ordinaryBook();
    sample.book.articles.clear();
    const auto entries = write(sample);
    const auto nav = document(entries, "OEBPS/nav.xhtml");
    const std::vector<ContentsLine> titlePageOnly = {{0, "Morning News 2024-03-05", "title.xhtml"}};
    EXPECT_EQ(navigationLines(nav), titlePageOnly);
    EXPECT_EQ(elementsNamed(document(entries, "OEBPS/content.opf"), "itemref").size(), 1u);
    EXPECT_EQ(textsOf(document(entries, "OEBPS/toc.ncx"), "navPoint").size(), 1u);
}

}  // namespace
}  // namespace bm::test
