#include "images/image_preparation.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdint>

#include "images/book_image_encoding.h"
#include "images/image_signature.h"

namespace bm {

namespace {

// Under this on either side, an image is a tracking pixel or a spacer.
constexpr int kSmallestSide = 16;

ImagePreparation dropped(ImageDrop drop) {
    ImagePreparation preparation;
    preparation.drop = std::move(drop);
    return preparation;
}

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height()) + " pixels";
}

// The checks the bytes alone allow, before any decoder sees them.
std::optional<ImageDrop> refusedBytes(std::string_view bytes, ImageKind kind,
                                      const ImageSettings& settings) {
    if (bytes.empty()) return ImageDrop{ImageDropReason::Empty, "The answer was empty"};
    if (static_cast<std::int64_t>(bytes.size()) > settings.maxBytes)
        return ImageDrop{ImageDropReason::TooManyBytes,
                         "The file has " + std::to_string(bytes.size()) + " bytes, more than " +
                             std::to_string(settings.maxBytes)};
    if (kind == ImageKind::Text)
        return ImageDrop{ImageDropReason::NotAnImage, "Text was served instead of an image"};
    if (kind == ImageKind::Svg)
        return ImageDrop{ImageDropReason::UnsupportedFormat, "An SVG drawing is not converted"};
    if (!decoderNameOf(kind))
        return ImageDrop{ImageDropReason::UnsupportedFormat, "Not a JPEG, PNG, GIF or WebP image"};
    if (!reachesItsEnd(kind, bytes))
        return ImageDrop{ImageDropReason::Truncated, "The file stops before its end"};
    return std::nullopt;
}

// The checks the header allows: its size, read without decoding a pixel.
std::optional<ImageDrop> refusedSize(QSize size, const ImageSettings& settings) {
    const std::int64_t pixels = std::int64_t{size.width()} * size.height();
    if (pixels > std::int64_t{settings.maxMegapixels} * 1'000'000)
        return ImageDrop{ImageDropReason::TooManyPixels,
                         "The image has " + sizeText(size) + ", more than " +
                             std::to_string(settings.maxMegapixels) + " megapixels"};
    if (size.width() < kSmallestSide || size.height() < kSmallestSide)
        return ImageDrop{ImageDropReason::Tracker,
                         "The image has " + sizeText(size) + ": a tracker or a spacer"};
    return std::nullopt;
}

// The size as the reader sees it: photos taken sideways say so in their
// header and are turned upright.
QSize upright(QSize stored, QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed()
                                                                            : stored;
}

// Fits the reader's screen with its aspect kept; never enlarged.
QSize fitted(QSize size, const ImageSettings& settings) {
    const QSize box(std::max(settings.maxWidth, 1), std::max(settings.maxHeight, 1));
    if (size.width() <= box.width() && size.height() <= box.height()) return size;
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

}  // namespace

ImagePreparation prepareImage(std::string_view bytes, const ImageSettings& settings) {
    const ImageKind kind = imageKindOf(bytes);
    if (std::optional<ImageDrop> drop = refusedBytes(bytes, kind, settings))
        return dropped(std::move(*drop));

    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, decoderNameOf(kind));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);

    const QSize stored = reader.size();
    if (!stored.isValid())
        return dropped({ImageDropReason::Undecodable, reader.errorString().toStdString()});
    if (std::optional<ImageDrop> drop = refusedSize(stored, settings))
        return dropped(std::move(*drop));

    // Decoded straight to the fitting size: the JPEG and PNG decoders then
    // never hold the full picture, and JPEG's skips most of the work. Qt
    // scales before it turns the picture upright, so the size asked for is
    // in the stored orientation.
    const QImageIOHandler::Transformations turn = reader.transformation();
    const QSize scaled = upright(fitted(upright(stored, turn), settings), turn);
    if (scaled != stored) reader.setScaledSize(scaled);
    QImage image;
    if (!reader.read(&image))
        return dropped({ImageDropReason::Undecodable, reader.errorString().toStdString()});

    std::optional<PreparedImage> prepared = encodeForBook(image, settings);
    if (!prepared) return dropped({ImageDropReason::Undecodable, "The image could not be encoded"});
    ImagePreparation preparation;
    preparation.image = std::move(*prepared);
    return preparation;
}

}  // namespace bm
