/*
 * Wraps libdeflate for the raw DEFLATE of zip entries when the build defines BM_EPUB_LIBDEFLATE;
 * without it, create() yields null and compress returns an empty string. The CRC-32 comes from
 * zlib in both builds.
 */
#include "epub/deflate_compressor.h"

#include <zlib.h>

#include <new>

#ifdef BM_EPUB_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace bm::epub {
namespace {

// The fastest level: each level up costs far more time than it saves space.
constexpr int kLevel = 1;

}  // namespace

std::unique_ptr<DeflateCompressor> DeflateCompressor::create() {
#ifdef BM_EPUB_LIBDEFLATE
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kLevel);
    // A failed allocation throws, so create() never hands back an object holding a null
    // compressor.
    if (compressor == nullptr) throw std::bad_alloc();
    return std::unique_ptr<DeflateCompressor>(new DeflateCompressor(compressor));
#else
    return nullptr;
#endif
}

DeflateCompressor::DeflateCompressor(libdeflate_compressor* compressor)
    : m_compressor(compressor) {}

DeflateCompressor::~DeflateCompressor() {
#ifdef BM_EPUB_LIBDEFLATE
    libdeflate_free_compressor(m_compressor);
#endif
}

std::string DeflateCompressor::compress(std::string_view data) {
#ifdef BM_EPUB_LIBDEFLATE
    // Sized to libdeflate's worst-case bound for this input, so one call always fits; the string
    // is cut to the real size after.
    std::string out(libdeflate_deflate_compress_bound(m_compressor, data.size()), '\0');
    const std::size_t size =
        libdeflate_deflate_compress(m_compressor, data.data(), data.size(), out.data(), out.size());
    if (size == 0) throw std::bad_alloc();  // the bound is always enough
    out.resize(size);
    return out;
#else
    (void)data;
    return {};
#endif
}

std::uint32_t DeflateCompressor::crc32(std::string_view data) {
    // The inner call yields zlib's initial CRC value, so the result is the CRC-32 of data alone,
    // as zip headers hold it.
    return static_cast<std::uint32_t>(::crc32_z(
        ::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

}  // namespace bm::epub
