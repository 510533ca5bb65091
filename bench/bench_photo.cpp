/*
 * Builds deterministic test photos and JPEG bytes from them. cameraLikePhoto paints smooth
 * gradients with grain, jpegOf encodes an image in memory through Qt's image writer, and
 * jpegOfAbout halves over the quality to fit a byte budget.
 */
#include "bench_photo.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bm::bench {

QImage cameraLikePhoto(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t grain = 1;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Linear congruential step seeded with 1 on every call, so each photo of one size
            // comes out the same. The top four bits give 0..15, so the grain is -8..7 per pixel,
            // added to all three channels before clamping to 0..255.
            grain = grain * 1664525u + 1013904223u;
            const int noise = static_cast<int>(grain >> 28) - 8;
            const double wave = std::sin(x / 97.0) * std::cos(y / 131.0);
            const auto channel = [&](double base) {
                return std::clamp(static_cast<int>(base) + noise, 0, 255);
            };
            line[x] = qRgb(channel(128 + 100 * wave), channel(255.0 * y / height),
                           channel(255.0 * x / width));
        }
    }
    return image;
}

std::string jpegOf(const QImage& image, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return data.toStdString();
}

std::string jpegOfAbout(int width, int height, std::size_t bytes) {
    const QImage photo = cameraLikePhoto(width, height);
    int low = 1;
    int high = 100;
    std::string best = jpegOf(photo, low);
    while (low < high) {
        // Rounding the middle up lets low move forward when a JPEG fits: with low 50 and high 51
        // the try is 51, not 50 again. The halving relies on size growing with quality. If even
        // quality 1 is too big, that JPEG is returned anyway.
        const int quality = (low + high + 1) / 2;
        std::string jpeg = jpegOf(photo, quality);
        if (jpeg.size() <= bytes) {
            best = std::move(jpeg);
            low = quality;
        } else {
            high = quality - 1;
        }
    }
    return best;
}

}  // namespace bm::bench
