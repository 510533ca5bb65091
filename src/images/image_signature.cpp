#include "images/image_signature.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace bm {

namespace {

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    return std::uint32_t{byteAt(bytes, at)} << 24 | std::uint32_t{byteAt(bytes, at + 1)} << 16 |
           std::uint32_t{byteAt(bytes, at + 2)} << 8 | std::uint32_t{byteAt(bytes, at + 3)};
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    return std::uint32_t{byteAt(bytes, at + 3)} << 24 | std::uint32_t{byteAt(bytes, at + 2)} << 16 |
           std::uint32_t{byteAt(bytes, at + 1)} << 8 | std::uint32_t{byteAt(bytes, at)};
}

// Enough of a file to tell text from binary, and to find an SVG's root
// element behind a long XML prologue.
constexpr std::size_t kTextProbeBytes = 512;
constexpr std::size_t kSvgProbeBytes = 4096;

// No control characters but line ends and tabs: every binary image format
// has some within its first bytes.
bool looksLikeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string_view probe = bytes.substr(0, kTextProbeBytes);
    return std::none_of(probe.begin(), probe.end(), [](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || byte == 0x7F;
    });
}

bool namesSvgRoot(std::string_view bytes) {
    const std::string_view probe = bytes.substr(0, kSvgProbeBytes);
    constexpr std::string_view kRoot = "<svg";
    return std::search(probe.begin(), probe.end(), kRoot.begin(), kRoot.end(),
                       [](char a, char b) { return (a | 0x20) == b; }) != probe.end();
}

// JPEG markers that stand alone, without a length: restarts, start of
// image, and TEM.
bool standsAlone(std::uint8_t marker) {
    return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01;
}

// Where the entropy-coded data after a start of scan ends: at the next
// marker. Inside the data a 0xFF byte is followed by 0x00 (a stuffed byte),
// a restart marker or more 0xFF fill.
std::size_t endOfScan(std::string_view bytes, std::size_t at) {
    for (; at + 1 < bytes.size(); ++at) {
        if (byteAt(bytes, at) != 0xFF) continue;
        const std::uint8_t next = byteAt(bytes, at + 1);
        if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) return at;
    }
    return bytes.size();
}

// Walks the segments from the start of image to the end of image; data
// appended after it (as some cameras do) does not count. A thumbnail's end
// marker inside a segment is skipped with its segment.
bool jpegReachesItsEnd(std::string_view bytes) {
    std::size_t at = 2;
    while (true) {
        // Decoders pass over stray bytes between segments; so does this walk.
        while (at < bytes.size() && byteAt(bytes, at) != 0xFF) ++at;
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF) ++at;
        if (at >= bytes.size()) return false;
        const std::uint8_t marker = byteAt(bytes, at++);
        if (marker == 0xD9) return true;
        if (standsAlone(marker)) continue;
        if (at + 2 > bytes.size()) return false;
        const std::size_t length = std::size_t{byteAt(bytes, at)} << 8 | byteAt(bytes, at + 1);
        if (length < 2) return false;
        at += length;
        if (marker == 0xDA) at = endOfScan(bytes, at);
    }
}

bool pngReachesItsEnd(std::string_view bytes) {
    constexpr std::size_t kSignatureBytes = 8;
    constexpr std::size_t kChunkFrameBytes = 12;  // length, type and CRC
    std::size_t at = kSignatureBytes;
    while (at + kChunkFrameBytes <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes, at);
        if (bytes.substr(at + 4, 4) == "IEND") return true;
        at += kChunkFrameBytes + length;
    }
    return false;
}

bool webpReachesItsEnd(std::string_view bytes) {
    constexpr std::size_t kRiffHeaderBytes = 8;
    return bytes.size() >= kRiffHeaderBytes + 4 &&
           kRiffHeaderBytes + littleEndian32(bytes, 4) <= bytes.size();
}

}  // namespace

ImageKind imageKindOf(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xD8\xFF")) return ImageKind::Jpeg;
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return ImageKind::Png;
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return ImageKind::Gif;
    if (bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return ImageKind::WebP;
    if (!looksLikeText(bytes)) return ImageKind::Other;
    return namesSvgRoot(bytes) ? ImageKind::Svg : ImageKind::Text;
}

const char* decoderNameOf(ImageKind kind) {
    switch (kind) {
        case ImageKind::Jpeg:
            return "jpeg";
        case ImageKind::Png:
            return "png";
        case ImageKind::Gif:
            return "gif";
        case ImageKind::WebP:
            return "webp";
        default:
            return nullptr;
    }
}

bool reachesItsEnd(ImageKind kind, std::string_view bytes) {
    switch (kind) {
        case ImageKind::Jpeg:
            return jpegReachesItsEnd(bytes);
        case ImageKind::Png:
            return pngReachesItsEnd(bytes);
        case ImageKind::WebP:
            return webpReachesItsEnd(bytes);
        default:
            return true;
    }
}

}  // namespace bm
