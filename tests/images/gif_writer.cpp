/*
 * Writes GIF89a files for tests from a GifPicture: a header, a global table of 256 colours padded
 * with black, an application extension when there is more than one frame, and for each frame a
 * control extension, an image descriptor and its image data. The image data uses literal nine-bit
 * codes only, so every file is valid without a real compressor. plainFrames builds pictures in
 * which each frame is one colour.
 */
#include "gif_writer.h"

namespace bm::test {

namespace {

constexpr int kMinimumCodeSize = 8;
constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
// Literal codes only, with a clear code before the table would outgrow
// nine bits: a valid GIF without a real compressor.
constexpr int kCodeBits = 9;
// After a clear the decoder's table holds 258 codes and each further literal adds one: 258 + 249 =
// 507 stays below 512, so codes never need ten bits.
constexpr int kLiteralsBetweenClears = 250;

// Little-endian, as GIF stores its numbers.
void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

class CodeStream {
public:
    void put(unsigned code) {
        // Codes are packed from the lowest bit up; at most seven bits are left over before a put,
        // so seven plus nine fit in m_bits.
        m_bits |= code << m_bitCount;
        m_bitCount += kCodeBits;
        while (m_bitCount >= 8) {
            m_bytes += static_cast<char>(m_bits & 0xFF);
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }
    // The bytes in sub-blocks of at most 255, ended by an empty one.
    std::string blocks() {
        // Any leftover bits go out as a last byte whose high bits are zero.
        if (m_bitCount > 0) m_bytes += static_cast<char>(m_bits & 0xFF);
        std::string out;
        for (std::size_t at = 0; at < m_bytes.size(); at += 255) {
            const std::string part = m_bytes.substr(at, 255);
            out += static_cast<char>(part.size());
            out += part;
        }
        return out + '\0';
    }

private:
    std::string m_bytes;
    unsigned m_bits = 0;
    int m_bitCount = 0;
};

std::string frameData(const std::vector<std::uint8_t>& pixels) {
    CodeStream codes;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // A clear starts the stream and every 250th pixel.
        if (i % kLiteralsBetweenClears == 0) codes.put(kClearCode);
        codes.put(pixels[i]);
    }
    codes.put(kEndCode);
    // The minimum code size byte comes before the sub-blocks.
    return static_cast<char>(kMinimumCodeSize) + codes.blocks();
}

}  // namespace

std::string gifFile(const GifPicture& picture) {
    std::string out = "GIF89a";
    put16(out, picture.width);
    put16(out, picture.height);
    out += '\xF7';  // a global table of 256 colours of 8 bits
    out += '\0';    // background index
    out += '\0';    // aspect
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < static_cast<int>(picture.palette.size()) ? picture.palette[i] : 0;
        out += static_cast<char>(qRed(colour));
        out += static_cast<char>(qGreen(colour));
        out += static_cast<char>(qBlue(colour));
    }
    if (picture.frames.size() > 1) out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (const auto& frame : picture.frames) {
        out += "\x21\xF9\x04";
        // The transparency bit is set only when transparentIndex has a value.
        out += static_cast<char>(0x04 | (picture.transparentIndex ? 0x01 : 0x00));
        put16(out, 10);  // a tenth of a second a frame
        out += static_cast<char>(picture.transparentIndex.value_or(0));
        out += '\0';
        out += '\x2C';
        put16(out, 0);
        put16(out, 0);
        put16(out, picture.width);
        put16(out, picture.height);
        out += '\0';
        out += frameData(frame);
    }
    return out + '\x3B';
}

GifPicture plainFrames(int width, int height, const std::vector<QRgb>& colours) {
    GifPicture picture{width, height, colours, {}, std::nullopt};
    for (std::size_t i = 0; i < colours.size(); ++i)
        picture.frames.emplace_back(static_cast<std::size_t>(width) * height,
                                    static_cast<std::uint8_t>(i));
    return picture;
}

}  // namespace bm::test
