#pragma once

#include <QImage>
#include <string>

namespace bm::test {

// Pictures made at test time, so no image file is kept with the tests.

// A photo's look: smooth gradients under fine noise, many thousands of colours.
QImage photo(int width, int height);
// The same in greys only: fewer than 256 colours, yet a photo.
QImage greyPhoto(int width, int height);
// A diagram: flat coloured shapes on a white background.
QImage drawing(int width, int height);
// A red disc on a transparent background.
QImage transparentLogo(int width, int height);
// Transparency in the format, none in the pixels.
QImage opaqueWithAlphaChannel(int width, int height);

// The image in a file of format ("jpeg", "png", "webp", "bmp").
std::string encoded(const QImage& image, const char* format, int quality = -1);
// A JPEG photo of the size.
std::string jpegPhoto(int width, int height);

// The JPEG with an Exif orientation (6: to be turned a quarter clockwise).
std::string withExifOrientation(const std::string& jpeg, int orientation);
// The JPEG with a whole small JPEG (an Exif thumbnail, end marker and all)
// in a segment before its own data.
std::string withThumbnail(const std::string& jpeg);
// A small PNG whose header claims the size, with a valid checksum.
std::string pngClaiming(int width, int height);
// A small JPEG whose frame header claims the size.
std::string jpegClaiming(int width, int height);

}  // namespace bm::test
