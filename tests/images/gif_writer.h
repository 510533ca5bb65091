#pragma once

#include <QRgb>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bm::test {

// A GIF to write: Qt reads GIFs but does not write them.
struct GifPicture {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;  // at most 256 colours
    // One palette index a pixel, row by row; more than one frame makes an
    // animation.
    std::vector<std::vector<std::uint8_t>> frames;
    std::optional<std::uint8_t> transparentIndex;
};

std::string gifFile(const GifPicture& picture);

// A picture of one colour, frame after frame: frame i is palette[i].
GifPicture plainFrames(int width, int height, const std::vector<QRgb>& colours);

}  // namespace bm::test
