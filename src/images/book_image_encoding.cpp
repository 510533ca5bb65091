#include "images/book_image_encoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <unordered_map>

namespace bm {

namespace {

// A drawing has no more colours than a palette holds...
constexpr std::size_t kDrawingMostColours = 256;
// ...and one of them, its background, covers at least this share of it. A
// black-and-white photo has as few colours, but no such flat area.
constexpr double kDrawingBackgroundShare = 0.25;

// Grey, with the transparency of the original where it has some.
QImage greyed(const QImage& image, bool transparent) {
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (!transparent) return grey;
    QImage withAlpha = grey.convertToFormat(QImage::Format_ARGB32);
    withAlpha.setAlphaChannel(image.convertToFormat(QImage::Format_Alpha8));
    return withAlpha;
}

std::optional<std::string> encoded(const QImage& image, const char* format, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // Optimal Huffman tables: a smaller JPEG at no cost in quality.
    writer.setOptimizedWrite(true);
    if (!writer.write(image)) return std::nullopt;
    return data.toStdString();
}

std::optional<PreparedImage> asPng(const QImage& image) {
    std::optional<std::string> bytes = encoded(image, "png", -1);
    if (!bytes) return std::nullopt;
    return PreparedImage{std::move(*bytes), "image/png", "png", image.width(), image.height()};
}

std::optional<PreparedImage> asJpeg(const QImage& image, int quality) {
    std::optional<std::string> bytes = encoded(image, "jpeg", std::clamp(quality, 0, 100));
    if (!bytes) return std::nullopt;
    return PreparedImage{std::move(*bytes), "image/jpeg", "jpg", image.width(), image.height()};
}

// A palette image, several times smaller as PNG; with this few colours the
// conversion keeps each one exactly.
QImage paletted(const QImage& image) {
    if (image.format() == QImage::Format_Grayscale8) return image;
    return image.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
}

}  // namespace

bool usesTransparency(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* line = alpha.constScanLine(y);
        if (std::any_of(line, line + alpha.width(), [](uchar value) { return value != 0xFF; }))
            return true;
    }
    return false;
}

bool isDrawing(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, std::size_t> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        // Counted by runs: a drawing's flat areas make long ones.
        for (int x = 0; x < pixels.width();) {
            const int runStart = x;
            while (x < pixels.width() && line[x] == line[runStart]) ++x;
            counts[line[runStart]] += static_cast<std::size_t>(x - runStart);
            if (counts.size() > kDrawingMostColours) return false;
        }
    }
    std::size_t background = 0;
    for (const auto& [colour, count] : counts) background = std::max(background, count);
    const double area = static_cast<double>(pixels.width()) * pixels.height();
    return area > 0 && static_cast<double>(background) >= kDrawingBackgroundShare * area;
}

std::optional<PreparedImage> encodeForBook(const QImage& image, const ImageSettings& settings) {
    const bool transparent = usesTransparency(image);
    const QImage toWrite = settings.grayscale ? greyed(image, transparent) : image;
    if (transparent) return asPng(toWrite);
    if (isDrawing(toWrite)) return asPng(paletted(toWrite));
    const QImage opaque =
        settings.grayscale ? toWrite : toWrite.convertToFormat(QImage::Format_RGB32);
    return asJpeg(opaque, settings.jpegQuality);
}

}  // namespace bm
