/*
 * Builds a gzip member that inflates to gzipBombInflatedSize zeros without ever holding them: one
 * MiB of zeros is deflated once into a self-contained piece, the piece is repeated, and the
 * trailer's CRC is combined from the piece's CRC. gzipped() compresses ordinary bytes in one
 * deflate call. The bomb is built on first use and then cached.
 */
#include "support/gzip_bomb.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace bm::test {

namespace {

constexpr std::size_t pieceSize = std::size_t{1} << 20;

// Raw deflate of one MiB of zeros, ended by a full flush: the flush resets the
// window, so the piece refers to nothing before it and can be repeated as is.
std::string deflatedZeroPiece() {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<unsigned char> zeros(pieceSize);
    // deflateBound covers the whole input, so the single deflate call below has room for all its
    // output.
    std::vector<unsigned char> out(deflateBound(&stream, pieceSize) + 16);
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // A flush rather than Z_FINISH, so the piece does not end the stream and further copies can
    // follow it.
    const int result = deflate(&stream, Z_FULL_FLUSH);
    const std::size_t produced = out.size() - stream.avail_out;
    deflateEnd(&stream);
    if (result != Z_OK || stream.avail_in != 0) throw std::runtime_error("deflate failed");
    return std::string(reinterpret_cast<const char*>(out.data()), produced);
}

void appendLittleEndian32(std::string& out, uLong value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

std::string buildBomb() {
    const std::string piece = deflatedZeroPiece();
    const std::size_t pieces = gzipBombInflatedSize / pieceSize;
    // Fixed gzip header: deflate, no flags, no time, unknown OS.
    std::string bomb("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    bomb.reserve(bomb.size() + piece.size() * pieces + 10);
    const std::vector<unsigned char> zeros(pieceSize);
    // Every piece inflates to the same zeros, so one CRC serves them all.
    const uLong pieceCrc = crc32(0, zeros.data(), static_cast<uInt>(pieceSize));
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t i = 0; i < pieces; ++i) {
        bomb += piece;
        // crc32_combine extends the running CRC by one piece of known length; after the last round
        // it equals the CRC of all the inflated bytes.
        crc = crc32_combine(crc, pieceCrc, static_cast<z_off_t>(pieceSize));
    }
    bomb.append("\x03\x00", 2);  // an empty final block with fixed codes
    appendLittleEndian32(bomb, crc);
    // gzip stores the length modulo 2^32; 256 MiB is below that, so the field holds the full size.
    appendLittleEndian32(bomb, static_cast<uLong>(gzipBombInflatedSize & 0xffffffffu));
    return bomb;
}

}  // namespace

std::string gzipped(std::string_view bytes) {
    z_stream stream{};
    // 16: a gzip wrapper.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound plus slack lets Z_FINISH complete in one call; any other result is treated as
    // an error below.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

const std::string& gzipBomb() {
    // A function-local static is initialized once, at the first call, even with concurrent
    // callers.
    static const std::string bomb = buildBomb();
    return bomb;
}

}  // namespace bm::test
