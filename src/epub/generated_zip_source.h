#pragma once

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <exception>
#include <functional>
#include <string>

#include "epub/deflate_compressor.h"

namespace bm::epub {

// A zip entry whose data is made only when libzip comes to write it, and let
// go as soon as it is written, so an archive of many large entries holds one
// of them at a time. libzip 1.7 writes the entries in the order they were
// added, and for each asks STAT (for the size, so the local header needs no
// Zip64 field), then OPEN, READ, CLOSE, then STAT again through its CRC and
// deflate layers: produce runs at the first of these, once. An exception
// from produce is kept in firstError (unless one is there already) and
// turned into a libzip error, so it never crosses libzip's C frames.
// Given a compressor, the entry hands libzip data already deflated (with
// its size and CRC), which libzip then copies as it is.
class GeneratedZipSource {
public:
    GeneratedZipSource(std::function<std::string()> produce, DeflateCompressor* compressor,
                       std::exception_ptr& firstError);
    ~GeneratedZipSource();
    GeneratedZipSource(const GeneratedZipSource&) = delete;
    GeneratedZipSource& operator=(const GeneratedZipSource&) = delete;

    // A libzip source reading from this object, which must outlive it.
    zip_source_t* makeSource(zip_t* archive);

private:
    enum class State { Waiting, Ready, Written };

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                                zip_source_cmd_t command);
    zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command);
    bool produceOnce();
    zip_int64_t stat(void* data, zip_uint64_t length);
    zip_int64_t read(void* data, zip_uint64_t length);
    zip_int64_t fail(int zipError);
    void release();

    std::function<std::string()> m_produce;
    DeflateCompressor* m_compressor;
    std::exception_ptr& m_firstError;
    std::string m_data;  // what libzip reads: deflated when there is a compressor
    std::size_t m_size = 0;
    std::size_t m_deflatedSize = 0;
    std::uint32_t m_crc = 0;
    std::size_t m_offset = 0;
    State m_state = State::Waiting;
    std::time_t m_madeAt = 0;
    zip_error_t m_error;
};

}  // namespace bm::epub
