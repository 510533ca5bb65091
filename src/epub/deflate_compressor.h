#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace bm::epub {

// Raw DEFLATE, as zip entries hold it, made by libdeflate: at its fastest
// level it is about twice as quick as zlib's fastest on article text, and a
// little smaller, which is what keeps a book of hundreds of megabytes of
// text within seconds.
class DeflateCompressor {
public:
    // Null when the build has no libdeflate; libzip then deflates with zlib.
    static std::unique_ptr<DeflateCompressor> create();
    ~DeflateCompressor();
    DeflateCompressor(const DeflateCompressor&) = delete;
    DeflateCompressor& operator=(const DeflateCompressor&) = delete;

    std::string compress(std::string_view data);
    static std::uint32_t crc32(std::string_view data);

private:
    explicit DeflateCompressor(libdeflate_compressor* compressor);

    libdeflate_compressor* m_compressor;
};

}  // namespace bm::epub
