#pragma once

#include <QImage>
#include <cstddef>
#include <string>

namespace bm::bench {

// Smooth shapes and a little grain: a camera photo's size as a JPEG, not
// noise's.
QImage cameraLikePhoto(int width, int height);
std::string jpegOf(const QImage& image, int quality);
// A photo of width x height as a JPEG of about bytes (the quality that
// comes nearest without passing it, by halving).
std::string jpegOfAbout(int width, int height, std::size_t bytes);

}  // namespace bm::bench
