// The book's images: stored once, declared with their types, shown only
// when their bytes are what they claim.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "article_building.h"
#include "epub/epub_writer.h"
#include "epub_reading.h"
#include "sample_books.h"
#include "sample_pictures.h"
#include "support/temp_folder.h"

namespace bm::test {
namespace {

// write() stores the sample's book at one fixed path without asking to replace it, so each test
// can write only once. The static helpers read parts of the archive back.
class EpubImagesTest : public ::testing::Test {
protected:
    std::vector<ZipEntry> write(const SampleBook& sample) {
        writeEpub(m_folder.file("book.epub"), sample.book, sample.sources());
        return readZipEntries(m_folder.file("book.epub"));
    }

    // Returns the src of every img in the chapter, in document order. chapter is the full entry
    // name inside the archive.
    static std::vector<std::string> imageSources(const std::vector<ZipEntry>& entries,
                                                 const std::string& chapter) {
        std::vector<std::string> sources;
        for (const XmlElement& image :
             elementsNamed(readXmlElements(entryContent(entries, chapter)), "img"))
            sources.push_back(image.attributes.at("src"));
        return sources;
    }

    // The manifest's items: href to media type.
    static std::map<std::string, std::string> manifest(const std::vector<ZipEntry>& entries) {
        // Keyed by href; if two items shared an href, only the last would be kept.
        std::map<std::string, std::string> types;
        for (const XmlElement& item :
             elementsNamed(readXmlElements(entryContent(entries, "OEBPS/content.opf")), "item"))
            types[item.attributes.at("href")] = item.attributes.at("media-type");
        return types;
    }

    // Includes the cover, which sits in the same images folder as the articles' pictures.
    static std::set<std::string> imageFiles(const std::vector<ZipEntry>& entries) {
        std::set<std::string> files;
        for (const ZipEntry& entry : entries) {
            if (entry.name.starts_with("OEBPS/images/")) files.insert(entry.name);
        }
        return files;
    }

    TempFolder m_folder;
};

// The stored files are numbered from 1 by image index (index 0 is i0001), and the cover is stored
// apart from them. Articles 1 and 3 both show image 0, yet only one file exists for it.
TEST_F(EpubImagesTest, TheSameImageInTwoArticlesIsStoredOnce) {
    const SampleBook sample = richBook();
    const auto entries = write(sample);
    EXPECT_EQ(imageFiles(entries),
              (std::set<std::string>{"OEBPS/images/cover.jpg", "OEBPS/images/i0001.jpg",
                                     "OEBPS/images/i0002.png"}));
    // The first article shows it as its lead image, the third in a figure.
    EXPECT_EQ(imageSources(entries, "OEBPS/c0001.xhtml"),
              std::vector<std::string>{"images/i0001.jpg"});
    EXPECT_EQ(imageSources(entries, "OEBPS/c0003.xhtml"),
              std::vector<std::string>{"images/i0001.jpg"});
    EXPECT_EQ(imageSources(entries, "OEBPS/c0002.xhtml"),
              std::vector<std::string>{"images/i0002.png"});
    // The stored bytes are the sample's bytes for each index, unchanged.
    EXPECT_EQ(entryContent(entries, "OEBPS/images/i0001.jpg"), sample.images[0]);
    EXPECT_EQ(entryContent(entries, "OEBPS/images/i0002.png"), sample.images[1]);
}

TEST_F(EpubImagesTest, ImagesAreDeclaredWithTheirMediaTypes) {
    const auto types = manifest(write(richBook()));
    EXPECT_EQ(types.at("images/i0001.jpg"), "image/jpeg");
    EXPECT_EQ(types.at("images/i0002.png"), "image/png");
    EXPECT_EQ(types.at("images/cover.jpg"), "image/jpeg");
}

TEST_F(EpubImagesTest, AnImageOfAnotherTypeIsLeftOutAndItsFigureKeepsItsCaption) {
    SampleBook sample = richBook();
    const std::string webp = "https://harbour.example/img/boat.webp";
    // Puts a WebP image at index 0. Every existing image moves up by one, so each entry in
    // imageOfAddress is incremented before the WebP address takes index 0. The third article then
    // gets a figure showing it.
    sample.book.images.insert(sample.book.images.begin(), {"image/webp", 10, 10});
    sample.images.insert(sample.images.begin(), "RIFF....WEBP");
    for (auto& [address, index] : sample.book.imageOfAddress) ++index;
    sample.book.imageOfAddress[webp] = 0;
    sample.articles[2].blocks.push_back(figure(webp, "boat", {textRun("A WebP boat.")}));
    std::vector<std::size_t> asked;
    EpubSources sources = sample.sources();
    sources.imageBytes = [&](std::size_t index) {
        asked.push_back(index);
        return sample.images.at(index);
    };
    writeEpub(m_folder.file("book.epub"), sample.book, sources);
    const auto entries = readZipEntries(m_folder.file("book.epub"));
    // Index 0 is never asked for: only the JPEG and PNG bytes, at their new indices 1 and 2, are
    // fetched.
    EXPECT_EQ(asked, (std::vector<std::size_t>{1, 2}));
    // Three files: the cover and the two images of supported types, with no file for the WebP
    // image.
    EXPECT_EQ(imageFiles(entries).size(), 3u);
    const auto review = readXmlElements(entryContent(entries, "OEBPS/c0003.xhtml"));
    EXPECT_EQ(textsOf(review, "figcaption").back(), "A WebP boat.");
    // The WebP figure keeps its caption but has no img, so the chapter's only img is the harbour
    // picture.
    EXPECT_EQ(elementsNamed(review, "img").size(), 1u);  // the harbour only
}

TEST_F(EpubImagesTest, BytesThatAreNotTheImageTheyClaimAreNeverShown) {
    SampleBook sample = richBook();
    // Index 1 is the chart stored as i0002.png. Its bytes are replaced with HTML that no image
    // decoder accepts.
    sample.images[1] = "<html>404 Not Found</html>";  // the chart, said to be a PNG
    const auto entries = write(sample);
    // No img is shown in the tide chapter once its bytes are not a PNG, while its figure's caption
    // remains.
    EXPECT_TRUE(imageSources(entries, "OEBPS/c0002.xhtml").empty());
    const auto tide = readXmlElements(entryContent(entries, "OEBPS/c0002.xhtml"));
    EXPECT_EQ(textsOf(tide, "figcaption").front(),
              "Tide heights this week, in metres. Chart: Harbour Office");
    // The file declared for it is still a PNG, so the package stays valid.
    EXPECT_TRUE(entryContent(entries, "OEBPS/images/i0002.png").starts_with("\x89PNG"));
    EXPECT_EQ(manifest(entries).at("images/i0002.png"), "image/png");
}

TEST_F(EpubImagesTest, AFigureWhoseImageIsNotInTheBookKeepsItsCaption) {
    const auto entries = write(richBook());
    // The tide chapter's second figure points at an image the book does not hold. Both figures
    // still appear, each with its caption and a credit span holding the caption's credit part.
    const auto tide = readXmlElements(entryContent(entries, "OEBPS/c0002.xhtml"));
    EXPECT_EQ(elementsNamed(tide, "figure").size(), 2u);
    EXPECT_EQ(textsOf(tide, "figcaption"),
              (std::vector<std::string>{"Tide heights this week, in metres. Chart: Harbour Office",
                                        "The quay under water in 2019. Photo: J. Okafor"}));
    EXPECT_EQ(textsOf(tide, "span.credit"),
              (std::vector<std::string>{"Chart: Harbour Office", "Photo: J. Okafor"}));
}

}  // namespace
}  // namespace bm::test
