#pragma once

#include <QImage>
#include <optional>

#include "images/image_preparation.h"
#include "images/image_settings.h"

namespace bm {

// Encodes a decoded, fitted image for the book: grey when the settings ask,
// PNG when it has transparency or is a drawing, JPEG otherwise. Nothing
// when the encoder fails.
std::optional<PreparedImage> encodeForBook(const QImage& image, const ImageSettings& settings);

// Whether some pixel is not fully opaque: a format with an alpha channel
// alone says nothing, as most GIFs and many PNGs carry one unused.
bool usesTransparency(const QImage& image);

// Whether the image is a drawing (a diagram, a logo, a chart) rather than a
// photo: see the definition for the measure.
bool isDrawing(const QImage& image);

}  // namespace bm
