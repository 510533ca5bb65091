#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "images/image_settings.h"

namespace bm {

// Why an image stays out of the book. The article keeps the figure's
// caption all the same.
enum class ImageDropReason {
    Empty,              // the body was empty
    TooManyBytes,       // the file is larger than maxBytes
    NotAnImage,         // text (an error page, say) served as an image
    UnsupportedFormat,  // an image, but not JPEG, PNG, GIF or WebP
    Truncated,          // the file stops before its format's end
    TooManyPixels,      // its header claims more than maxMegapixels
    Tracker,            // a side under 16 pixels: a counter, a spacer
    Undecodable,        // the decoder refused it
};

struct ImageDrop {
    ImageDropReason reason;
    std::string text;  // for the log: what was wrong, with figures
};

// An image ready for the book: JPEG or PNG, fitted to the reader's screen.
struct PreparedImage {
    std::string bytes;      // the encoded file
    std::string mediaType;  // "image/jpeg" or "image/png"
    std::string extension;  // "jpg" or "png", without the dot
    int width = 0;
    int height = 0;
};

// What became of one image: prepared, or dropped with the reason.
struct ImagePreparation {
    PreparedImage image;            // empty when dropped
    std::optional<ImageDrop> drop;  // set when the image was dropped

    bool kept() const { return !drop; }
};

// Prepares one image from the bytes its address gave: checks them, decodes
// it scaled to fit, greys it when asked and encodes it for the book. Safe
// to call on any thread.
ImagePreparation prepareImage(std::string_view bytes, const ImageSettings& settings);

}  // namespace bm
