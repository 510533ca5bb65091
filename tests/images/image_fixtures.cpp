/*
 * Builds deterministic test images and encoded files: noisy photos, flat drawings, a transparent
 * logo, and JPEG or PNG bytes changed to carry an EXIF orientation, an embedded thumbnail, or a
 * size they do not have. encoded runs QImageWriter into memory; the JPEG changes either insert an
 * APP1 segment after the start-of-image marker or overwrite the frame header, and the PNG change
 * rewrites the header chunk and its checksum. Each photo starts a fresh Noise with the same seed,
 * so equal sizes give equal pixels on every run.
 */
#include "image_fixtures.h"

#include <zlib.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <cstdint>
#include <stdexcept>

namespace bm::test {

namespace {

// Noise that is the same on every run.
class Noise {
public:
    int next(int range) {
        // The state advances by a multiply and add modulo 2^64; the bits above the 33rd give the
        // value, reduced modulo range, which must be positive.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((m_state >> 33) % static_cast<std::uint64_t>(range));
    }

private:
    std::uint64_t m_state = 42;
};

// Big-endian, as JPEG and PNG store their numbers.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

void put16(std::string& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

std::string segment(char marker, const std::string& payload) {
    std::string out{'\xFF', marker, '\0', '\0'};
    // The length counts its own two bytes but not the marker: a 10-byte payload gives 12.
    put16(out, 2, static_cast<int>(payload.size() + 2));
    return out + payload;
}

// After the start of image marker.
std::string inserted(const std::string& jpeg, const std::string& segmentBytes) {
    return jpeg.substr(0, 2) + segmentBytes + jpeg.substr(2);
}

// The offset of the frame header (SOF0) in a JPEG Qt wrote.
std::size_t frameHeaderAt(const std::string& jpeg) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (static_cast<unsigned char>(jpeg[at + 1]) == 0xC0) return at;
        // Each step skips the marker's two bytes and the segment's length; reaching the end
        // without an 0xC0 marker throws.
        at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) |
                   static_cast<unsigned char>(jpeg[at + 3]));
    }
    throw std::runtime_error("no frame header");
}

// "Exif\0\0" and a big-endian TIFF header whose first directory follows it.
const std::string kExifStart("Exif\0\0MM\0*\0\0\0\x08", 14);

}  // namespace

QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    Noise noise;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(std::min(255, 255 * x / width + noise.next(24)),
                           std::min(255, 255 * y / height + noise.next(24)),
                           std::min(255, 128 + noise.next(64)));
    }
    return image;
}

QImage greyPhoto(int width, int height) {
    return photo(width, height).convertToFormat(QImage::Format_Grayscale8);
}

QImage drawing(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(width / 8, height / 4, width / 6, height / 2, QColor(200, 30, 30));
    painter.fillRect(width / 3, height / 3, width / 6, height / 3, QColor(30, 90, 200));
    painter.fillRect(width * 7 / 12, height / 6, width / 6, height * 2 / 3, QColor(40, 160, 60));
    painter.fillRect(0, height - 4, width, 4, Qt::black);
    return image;
}

QImage transparentLogo(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(220, 20, 20));
    painter.setPen(Qt::NoPen);
    // The circle covers the middle three fifths each way, so the corners stay fully transparent.
    painter.drawEllipse(QRectF(width * 0.2, height * 0.2, width * 0.6, height * 0.6));
    return image;
}

QImage opaqueWithAlphaChannel(int width, int height) {
    // Every pixel is opaque though the format has alpha.
    return photo(width, height).convertToFormat(QImage::Format_ARGB32);
}

std::string encoded(const QImage& image, const char* format, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // A format Qt cannot write throws, naming the format.
    if (!writer.write(image)) throw std::runtime_error("cannot write " + std::string(format));
    return data.toStdString();
}

std::string jpegPhoto(int width, int height) {
    return encoded(photo(width, height), "jpeg", 85);
}

std::string withExifOrientation(const std::string& jpeg, int orientation) {
    // One directory entry: tag 0x0112 (orientation), a SHORT, count 1.
    std::string exif =
        kExifStart + std::string("\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 18);
    // The value sits 10 bytes past kExifStart: the 2-byte entry count, then tag 2, type 2 and
    // count 4, so 14 + 10 = 24.
    put16(exif, kExifStart.size() + 10, orientation);
    return inserted(jpeg, segment('\xE1', exif));
}

std::string withThumbnail(const std::string& jpeg) {
    const std::string emptyDirectory("\0\0\0\0\0\0", 6);
    // The thumbnail JPEG follows the empty directory as trailing bytes of the same segment.
    return inserted(jpeg, segment('\xE1', kExifStart + emptyDirectory + jpegPhoto(160, 120)));
}

std::string pngClaiming(int width, int height) {
    // A real 4×4 PNG whose header then claims the given size.
    std::string png = encoded(photo(4, 4), "png");
    // The header chunk: its length at 8, type at 12, size at 16 and 20,
    // and its checksum over type and data at 29.
    put32(png, 16, static_cast<std::uint32_t>(width));
    put32(png, 20, static_cast<std::uint32_t>(height));
    const auto* typeAndData = reinterpret_cast<const Bytef*>(png.data() + 12);
    // 17 bytes: the 4-byte type and 13 bytes of header data.
    put32(png, 29, static_cast<std::uint32_t>(crc32(0, typeAndData, 17)));
    return png;
}

std::string jpegClaiming(int width, int height) {
    std::string jpeg = jpegPhoto(16, 16);
    // Marker, length and precision come before the height and the width.
    const std::size_t at = frameHeaderAt(jpeg);
    put16(jpeg, at + 5, height);
    put16(jpeg, at + 7, width);
    return jpeg;
}

}  // namespace bm::test
