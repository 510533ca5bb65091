#pragma once

#include "settings/harvest_settings.h"

namespace bm {

inline constexpr NumberSetting kMaxWidthSetting{"MaxWidth", 1072, 16, 10000};
inline constexpr NumberSetting kMaxHeightSetting{"MaxHeight", 1448, 16, 10000};
inline constexpr NumberSetting kJpegQualitySetting{"JpegQuality", 80, 1, 100};
inline constexpr NumberSetting kMaxBytesSetting{"MaxBytes", 5 * 1024 * 1024, 1024,
                                                512 * 1024 * 1024};
inline constexpr NumberSetting kMaxMegapixelsSetting{"MaxMegapixels", 50, 1, 1000};

// How the images of the book's articles are prepared for an e-book reader
// (section [Images] of brindlemark.ini).
struct ImageSettings {
    // Images are fetched and put in the book at all.
    bool enabled = true;
    // The box a prepared image fits in, in pixels: a 6-inch reader's screen
    // at 300 dpi. Smaller images are never enlarged.
    int maxWidth = kMaxWidthSetting.defaultValue;
    int maxHeight = kMaxHeightSetting.defaultValue;
    // Colour is dropped, for a reader that shows only greys.
    bool grayscale = false;
    // JPEG quality, 0 to 100.
    int jpegQuality = kJpegQualitySetting.defaultValue;
    // A file larger than this is not fetched past this size, nor prepared.
    int maxBytes = kMaxBytesSetting.defaultValue;
    // An image whose header claims more pixels than this (in millions) is
    // not decoded: the guard against a small file that unpacks huge.
    int maxMegapixels = kMaxMegapixelsSetting.defaultValue;

    friend bool operator==(const ImageSettings&, const ImageSettings&) = default;
};

}  // namespace bm
