/*
 * Tests prepareImage, which turns downloaded bytes and ImageSettings into an ImagePreparation that
 * either keeps a PreparedImage or carries a drop with a reason and a text. Kept results are
 * decoded again through QImageReader, so the format, media type, extension and size are checked
 * against what a reader actually finds in the bytes. Each kept case can also add its own pixel
 * check. Dropped results must name the expected reason, give some text and hold no bytes. All
 * inputs are built at test time by the fixtures and the GIF writer.
 */
#include "images/image_preparation.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <functional>

#include "gif_writer.h"
#include "image_fixtures.h"

namespace bm::test {
namespace {

// The decoded picture together with the format name the reader detected from the content.
struct ReadBack {
    QImage image;
    std::string format;
};

// Reads from memory with no file and no file name, so the format comes only from the bytes
// themselves. The format is taken before read() decodes the image.
ReadBack readBack(const std::string& bytes) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const std::string format = reader.format().toStdString();
    return ReadBack{reader.read(), format};
}

// Integer halves of the size, so for 120x90 this reads the pixel at (60, 45).
QRgb centre(const QImage& image) {
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Allows 12 per channel so that lossy JPEG and WebP shifts still match. For example, (244, 205, 9)
// counts as near (250, 200, 0). Alpha is not compared.
bool near(QRgb colour, QRgb expected) {
    constexpr int kTolerance = 12;
    return std::abs(qRed(colour) - qRed(expected)) <= kTolerance &&
           std::abs(qGreen(colour) - qGreen(expected)) <= kTolerance &&
           std::abs(qBlue(colour) - qBlue(expected)) <= kTolerance;
}

bool allGrey(const QImage& image) {
    // Converting to ARGB32 lets pixel() read any source format the same way.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // Samples every seventh row and column rather than every pixel: for 1072x804 that is 154 by
    // 115 points.
    for (int y = 0; y < pixels.height(); y += 7)
        for (int x = 0; x < pixels.width(); x += 7) {
            const QRgb colour = pixels.pixel(x, y);
            if (qRed(colour) != qGreen(colour) || qGreen(colour) != qBlue(colour)) return false;
        }
    return true;
}

// Top-left must be fully transparent and the centre fully opaque. This fits both the logo disc and
// the GIF whose top rows use the transparent index.
bool transparentCorner(const QImage& image) {
    return qAlpha(image.pixel(0, 0)) == 0 && qAlpha(centre(image)) == 255;
}

ImageSettings withGrey() {
    ImageSettings settings;
    settings.grayscale = true;
    return settings;
}

ImageSettings withMegapixels(int megapixels) {
    ImageSettings settings;
    settings.maxMegapixels = megapixels;
    return settings;
}

// looksRight accepts anything by default, so cases without a check only test format and size.
struct KeptCase {
    const char* name;
    std::string bytes;
    ImageSettings settings;
    std::string format;  // as a reader names the prepared file
    int width;
    int height;
    std::function<bool(const QImage&)> looksRight = [](const QImage&) { return true; };
};

TEST(ImagePreparation, EachKindIsKeptFittedAndEncodedForTheBook) {
    const GifPicture redThenBlue = plainFrames(120, 90, {qRgb(255, 0, 0), qRgb(0, 0, 255)});
    // The first frame's pixels are palette indices in row order. With a width of 64, the first
    // 64*4 entries are the top four rows, and setting transparentIndex to 1 makes those rows
    // transparent.
    GifPicture holed = plainFrames(64, 48, {qRgb(0, 128, 0), qRgb(255, 255, 255)});
    holed.frames.pop_back();
    std::fill_n(holed.frames[0].begin(), 64 * 4, 1);  // four transparent rows at the top
    holed.transparentIndex = 1;
    const std::string jpeg = jpegPhoto(640, 480);

    // The expected sizes show a fit within 1072 wide and 1448 high that keeps the aspect.
    // 2400x1800 becomes 1072x804, 600x1800 becomes 482x1448, and the Exif-turned 1800x600 also
    // becomes 482x1448, so the turn happens before fitting. Images without alpha come back as
    // JPEG, and transparent ones, GIFs and the drawing as PNG. The 1000x1000 case under a
    // one-megapixel limit shows that limit is inclusive.
    const std::vector<KeptCase> cases{
        {"large JPEG, scaled to the width", jpegPhoto(2400, 1800), {}, "jpeg", 1072, 804},
        {"tall JPEG, scaled to the height", jpegPhoto(600, 1800), {}, "jpeg", 482, 1448},
        {"small JPEG, not enlarged", jpeg, {}, "jpeg", 640, 480},
        {"JPEG with data after its end", jpeg + "trailing bytes", {}, "jpeg", 640, 480},
        {"JPEG turned upright by its Exif orientation",
         withExifOrientation(jpegPhoto(1800, 600), 6),
         {},
         "jpeg",
         482,
         1448},
        {"PNG with transparency",
         encoded(transparentLogo(800, 600), "png"),
         {},
         "png",
         800,
         600,
         transparentCorner},
        {"large PNG with transparency",
         encoded(transparentLogo(2000, 1000), "png"),
         {},
         "png",
         1072,
         536,
         transparentCorner},
        {"PNG photo without alpha", encoded(photo(500, 400), "png"), {}, "jpeg", 500, 400},
        {"PNG photo with an unused alpha channel",
         encoded(opaqueWithAlphaChannel(500, 400), "png"),
         {},
         "jpeg",
         500,
         400},
        {"PNG drawing",
         encoded(drawing(900, 700), "png"),
         {},
         "png",
         900,
         700,
         [](const QImage& image) { return near(image.pixel(1, 1), qRgb(255, 255, 255)); }},
        {"grey PNG photo", encoded(greyPhoto(500, 400), "png"), {}, "jpeg", 500, 400},
        {"GIF",
         gifFile(plainFrames(200, 150, {qRgb(250, 200, 0)})),
         {},
         "png",
         200,
         150,
         [](const QImage& image) { return near(centre(image), qRgb(250, 200, 0)); }},
        {"animated GIF, first frame",
         gifFile(redThenBlue),
         {},
         "png",
         120,
         90,
         [](const QImage& image) { return near(centre(image), qRgb(255, 0, 0)); }},
        {"GIF with a transparent colour", gifFile(holed), {}, "png", 64, 48, transparentCorner},
        {"WebP photo", encoded(photo(1600, 1200), "webp", 90), {}, "jpeg", 1072, 804},
        {"WebP with transparency",
         encoded(transparentLogo(300, 300), "webp", 90),
         {},
         "png",
         300,
         300,
         transparentCorner},
        {"grey, JPEG photo", jpegPhoto(2400, 1800), withGrey(), "jpeg", 1072, 804, allGrey},
        {"grey, PNG with transparency", encoded(transparentLogo(400, 300), "png"), withGrey(),
         "png", 400, 300,
         [](const QImage& image) { return allGrey(image) && transparentCorner(image); }},
        {"exactly the most pixels allowed", encoded(photo(1000, 1000), "png"), withMegapixels(1),
         "jpeg", 1000, 1000},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePreparation preparation = prepareImage(c.bytes, c.settings);
        // ASSERT leaves the whole test on the first dropped case. The drop text is only streamed
        // when that fails, which is when drop is set.
        ASSERT_TRUE(preparation.kept()) << preparation.drop->text;
        const PreparedImage& prepared = preparation.image;
        const ReadBack back = readBack(prepared.bytes);
        EXPECT_EQ(back.format, c.format);
        // Media type and extension must agree with the bytes: "jpeg" is given the extension "jpg",
        // and other formats keep their own name.
        EXPECT_EQ(prepared.mediaType, "image/" + back.format);
        EXPECT_EQ(prepared.extension, back.format == "jpeg" ? "jpg" : back.format);
        // Both the decoded picture and the reported width and height must match.
        EXPECT_EQ(back.image.size(), QSize(c.width, c.height));
        EXPECT_EQ(QSize(prepared.width, prepared.height), QSize(c.width, c.height));
        EXPECT_TRUE(c.looksRight(back.image));
    }
}

TEST(ImagePreparation, ColourIsKeptUnlessGreyIsAsked) {
    // Converting to RGB32 drops alpha, so the coloured drawing is encoded as an ordinary JPEG, and
    // default settings must not turn it grey.
    const std::string jpeg =
        encoded(drawing(300, 200).convertToFormat(QImage::Format_RGB32), "jpeg", 95);
    const QImage coloured = readBack(prepareImage(jpeg, {}).image.bytes).image;
    EXPECT_FALSE(allGrey(coloured));
}

TEST(ImagePreparation, JpegQualityIsTheSettings) {
    ImageSettings low;
    low.jpegQuality = 20;
    ImageSettings high;
    high.jpegQuality = 95;
    const std::string jpeg = jpegPhoto(800, 600);
    // At 800x600 no scaling happens, so only the quality differs. Quality 20 must give less than
    // half the bytes of quality 95.
    EXPECT_LT(prepareImage(jpeg, low).image.bytes.size() * 2,
              prepareImage(jpeg, high).image.bytes.size());
}

struct DroppedCase {
    const char* name;
    std::string bytes;
    ImageSettings settings;
    ImageDropReason reason;
};

TEST(ImagePreparation, HostileOrUselessImagesAreDroppedWithTheReason) {
    const std::string jpeg = jpegPhoto(800, 600);
    const std::string png = encoded(photo(300, 200), "png");
    const std::string webp = encoded(photo(300, 200), "webp", 80);
    ImageSettings smallFiles;
    // One byte less than the JPEG's own size, so that JPEG is exactly one byte over the limit.
    smallFiles.maxBytes = static_cast<std::int64_t>(jpeg.size()) - 1;
    std::string badChecksum = png;
    // After the 8-byte signature, IHDR's length, type and 13 data bytes, its CRC occupies bytes 29
    // to 32. XOR with 0x55 therefore breaks that checksum.
    badChecksum[30] = static_cast<char>(badChecksum[30] ^ 0x55);

    // HTML and JSON count as not an image, while SVG and BMP are images in formats that are not
    // accepted. Removing 2 bytes strips the JPEG end marker, and removing 12 bytes strips PNG's
    // empty IEND chunk. The claiming files are small yet dropped for pixels, so the claimed size
    // is judged before the data. "FF D8 FF D9" has both start and end markers, so it is
    // undecodable rather than truncated.
    const std::vector<DroppedCase> cases{
        {"empty body", "", {}, ImageDropReason::Empty},
        {"one byte over the byte limit", jpeg, smallFiles, ImageDropReason::TooManyBytes},
        {"HTML error page",
         "<!DOCTYPE html>\n<html><body>Not found</body></html>",
         {},
         ImageDropReason::NotAnImage},
        {"JSON", "{\"error\": \"forbidden\"}", {}, ImageDropReason::NotAnImage},
        {"SVG drawing",
         "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>",
         {},
         ImageDropReason::UnsupportedFormat},
        {"BMP", encoded(photo(64, 64), "bmp"), {}, ImageDropReason::UnsupportedFormat},
        {"tracker 1x1 GIF",
         gifFile(plainFrames(1, 1, {qRgb(255, 255, 255)})),
         {},
         ImageDropReason::Tracker},
        {"tracker 1x1 PNG", encoded(photo(1, 1), "png"), {}, ImageDropReason::Tracker},
        {"spacer 600x10", jpegPhoto(600, 10), {}, ImageDropReason::Tracker},
        {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), {}, ImageDropReason::Truncated},
        {"JPEG without its end marker",
         jpeg.substr(0, jpeg.size() - 2),
         {},
         ImageDropReason::Truncated},
        {"JPEG cut after its thumbnail's end marker",
         withThumbnail(jpeg).substr(0, withThumbnail(jpeg).size() * 3 / 4),
         {},
         ImageDropReason::Truncated},
        {"PNG without IEND", png.substr(0, png.size() - 12), {}, ImageDropReason::Truncated},
        {"WebP cut short", webp.substr(0, webp.size() - 100), {}, ImageDropReason::Truncated},
        {"PNG claiming 100000x100000",
         pngClaiming(100000, 100000),
         {},
         ImageDropReason::TooManyPixels},
        {"JPEG claiming 60000x60000",
         jpegClaiming(60000, 60000),
         {},
         ImageDropReason::TooManyPixels},
        {"one pixel over the most allowed", encoded(photo(1001, 1000), "png"), withMegapixels(1),
         ImageDropReason::TooManyPixels},
        {"JPEG with nothing between start and end",
         "\xFF\xD8\xFF\xD9",
         {},
         ImageDropReason::Undecodable},
        {"PNG with a broken header checksum", badChecksum, {}, ImageDropReason::Undecodable},
    };
    for (const DroppedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePreparation preparation = prepareImage(c.bytes, c.settings);
        ASSERT_FALSE(preparation.kept());
        EXPECT_EQ(preparation.drop->reason, c.reason) << preparation.drop->text;
        EXPECT_FALSE(preparation.drop->text.empty());
        // A dropped preparation must leave the image bytes empty.
        EXPECT_TRUE(preparation.image.bytes.empty());
    }
}

TEST(ImagePreparation, JpegWithThumbnailIsKeptWhole) {
    // The thumbnail's own end marker comes before the main image's data, so the image must be kept
    // at its full 800x600.
    const ImagePreparation preparation = prepareImage(withThumbnail(jpegPhoto(800, 600)), {});
    ASSERT_TRUE(preparation.kept()) << preparation.drop->text;
    EXPECT_EQ(QSize(preparation.image.width, preparation.image.height), QSize(800, 600));
}

}  // namespace
}  // namespace bm::test
