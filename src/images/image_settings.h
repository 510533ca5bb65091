#pragma once

#include <cstdint>

namespace bm {

// How the images of the book's articles are prepared for an e-book reader
// (section [Images] of brindlemark.ini).
struct ImageSettings {
    // Images are fetched and put in the book at all.
    bool enabled = true;
    // The box a prepared image fits in, in pixels: a 6-inch reader's screen
    // at 300 dpi. Smaller images are never enlarged.
    int maxWidth = 1072;
    int maxHeight = 1448;
    // Colour is dropped, for a reader that shows only greys.
    bool grayscale = false;
    // JPEG quality, 0 to 100.
    int jpegQuality = 80;
    // A file larger than this is not fetched past this size, nor prepared.
    std::int64_t maxBytes = std::int64_t{5} * 1024 * 1024;
    // An image whose header claims more pixels than this (in millions) is
    // not decoded: the guard against a small file that unpacks huge.
    int maxMegapixels = 50;

    friend bool operator==(const ImageSettings&, const ImageSettings&) = default;
};

}  // namespace bm
