// The cover: declared for EPUB 3 and EPUB 2 readers, first in the spine,
// and drawn with no display.
#include <gtest/gtest.h>

#include <QImage>

#include "epub/cover_drawing.h"
#include "epub/epub_writer.h"
#include "epub_reading.h"
#include "sample_books.h"
#include "sample_pictures.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

// QImage::fromData picks the format from the bytes themselves; bytes it cannot read give a null
// image, whose empty size then fails the size checks below.
QImage decoded(const std::string& bytes) {
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()));
}

// How many pixels of area are nearer black than white.
int darkPixels(const QImage& image, const QRect& area) {
    // Counts every pixel, and QRect's right() and bottom() are inclusive, hence the <= bounds. For
    // example, kTitleBand covers 912 × 110 = 100,320 pixels, of which the test asks for more than
    // 2000 dark ones.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return count;
}

// How many pixels of area are clearly red.
int redPixels(const QImage& image, const QRect& area) {
    int count = 0;
    // Samples only every fourth column and row, so the count is about a sixteenth of the red area.
    // For kMiddle that is 168 columns × 50 rows = 8400 samples, of which the test wants more than
    // 1000 red.
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QRgb pixel = image.pixel(x, y);
            // Strong red with little green or blue, so black text and its grey anti-aliased edges
            // never count as red.
            count += qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80 ? 1 : 0;
        }
    }
    return count;
}

// Below the top rules, above the date: where the title is written.
const QRect kTitleBand(80, 140, 912, 110);
// The middle of the cover, where a picture goes.
const QRect kMiddle(200, 700, 672, 200);

// Follows the package the way a reader does: the manifest item with the cover-image property, the
// EPUB 2 meta that names the same id, the first spine entry, and the single img on that page,
// which must point at the same JPEG.
TEST(EpubCoverTest, CoverIsDeclaredForEveryReaderAndComesFirst) {
    TempFolder folder;
    const SampleBook sample = richBook();
    writeEpub(folder.file("book.epub"), sample.book, sample.sources());
    const auto entries = readZipEntries(folder.file("book.epub"));
    const auto package = readXmlElements(entryContent(entries, "OEBPS/content.opf"));
    std::string coverId;
    std::map<std::string, std::string> hrefOfId;
    for (const XmlElement& item : elementsNamed(package, "item")) {
        hrefOfId[item.attributes.at("id")] = item.attributes.at("href");
        const auto properties = item.attributes.find("properties");
        if (properties != item.attributes.end() && properties->second == "cover-image") {
            // A second cover-image item is reported here, before coverId is overwritten by it.
            EXPECT_TRUE(coverId.empty()) << "two cover images";
            coverId = item.attributes.at("id");
            EXPECT_EQ(item.attributes.at("media-type"), "image/jpeg");
        }
    }
    ASSERT_FALSE(coverId.empty());
    const std::string coverFile = hrefOfId.at(coverId);
    std::string epub2Cover;
    for (const XmlElement& meta : elementsNamed(package, "meta")) {
        // contains() is checked first because at() would throw on a meta, such as the modified
        // date, that carries a property and no name.
        if (meta.attributes.contains("name") && meta.attributes.at("name") == "cover")
            epub2Cover = meta.attributes.at("content");
    }
    EXPECT_EQ(epub2Cover, coverId);
    const auto itemrefs = elementsNamed(package, "itemref");
    ASSERT_FALSE(itemrefs.empty());
    EXPECT_FALSE(itemrefs[0].attributes.contains("linear"));  // read, not skipped
    const auto page = readXmlElements(
        entryContent(entries, "OEBPS/" + hrefOfId.at(itemrefs[0].attributes.at("idref"))));
    const auto images = elementsNamed(page, "img");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].attributes.at("src"), coverFile);
    const QImage cover = decoded(entryContent(entries, "OEBPS/" + coverFile));
    // Decoding the stored bytes checks that they are a real image of the cover's size, the same
    // size drawCover gives in the next test.
    EXPECT_EQ(cover.size(), QSize(1072, 1448));
}

TEST(EpubCoverTest, CoverIsDrawnWithNoDisplay) {
    // The test counts only when no X display is named or Qt is told to use its offscreen platform,
    // so drawCover is shown to work without a window system.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY") ||
                qgetenv("QT_QPA_PLATFORM") == "offscreen");
    const std::string red = plainPicture(400, 300, Qt::red);
    // Three covers that differ in one input at a time: the title, then an empty picture string.
    // Each check below compares one pair.
    const QImage withPicture = decoded(epub::drawCover(
        {"Brindlemark News", "Sunday, 13 December 2026", {"The Harbour Post"}}, red));
    const QImage otherTitle = decoded(epub::drawCover(
        {"Evening Edition", "Sunday, 13 December 2026", {"The Harbour Post"}}, red));
    const QImage withoutPicture = decoded(epub::drawCover(
        {"Brindlemark News", "Sunday, 13 December 2026", {"The Harbour Post"}}, ""));
    ASSERT_EQ(withPicture.size(), QSize(1072, 1448));
    // The title is written...
    EXPECT_GT(darkPixels(withPicture, kTitleBand), 2000);
    // ...and it is the book's own.
    EXPECT_NE(withPicture.copy(kTitleBand), otherTitle.copy(kTitleBand));
    // The picture fills the middle; without one the middle holds no colour.
    EXPECT_GT(redPixels(withPicture, kMiddle), 1000);
    // An empty picture string draws no picture, and nothing else on the cover is red.
    EXPECT_EQ(redPixels(withoutPicture, kMiddle), 0);
}

TEST(EpubCoverTest, ManySitesAndALongTitleStayOnTheCover) {
    std::vector<std::string> sites;
    for (int i = 0; i < 60; ++i) sites.push_back("Site number " + std::to_string(i + 1));
    // 400 copies of a wide letter, 60 site names and a tall, thin picture push every part of the
    // layout past its usual size.
    const std::string title(400, 'W');
    const QImage cover = decoded(epub::drawCover({title, "Sunday, 13 December 2026", sites},
                                                 plainPicture(50, 900, Qt::red)));
    ASSERT_EQ(cover.size(), QSize(1072, 1448));
    // Nothing runs into the margins.
    EXPECT_EQ(darkPixels(cover, QRect(0, 0, 60, 1448)), 0);
    EXPECT_EQ(darkPixels(cover, QRect(1012, 0, 60, 1448)), 0);
    // The picture is still drawn somewhere inside the margins, despite its odd shape and the
    // crowded cover.
    EXPECT_GT(redPixels(cover, QRect(80, 300, 912, 900)), 0);
}

}  // namespace
}  // namespace bm::test
