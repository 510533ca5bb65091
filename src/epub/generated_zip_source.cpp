/*
 * Serves one zip entry to libzip through a source callback and makes its data only when libzip
 * first asks. callback forwards each command to answer, which runs produceOnce at the first STAT
 * or OPEN, deflating the result when there is a compressor, then serves READ from m_data and frees
 * it at CLOSE. m_state moves from Waiting to Ready to Written, and a failed produce goes straight
 * to Written. Errors are kept in m_error for libzip's ERROR command.
 */
#include "epub/generated_zip_source.h"

#include <algorithm>
#include <cstring>

namespace bm::epub {

GeneratedZipSource::GeneratedZipSource(std::function<std::string()> produce,
                                       DeflateCompressor* compressor,
                                       std::exception_ptr& firstError)
    : m_produce(std::move(produce)), m_compressor(compressor), m_firstError(firstError) {
    // m_error must be set up before any fail() call; the destructor finishes it.
    zip_error_init(&m_error);
}

GeneratedZipSource::~GeneratedZipSource() {
    zip_error_fini(&m_error);
}

zip_source_t* GeneratedZipSource::makeSource(zip_t* archive) {
    return zip_source_function(archive, &GeneratedZipSource::callback, this);
}

zip_int64_t GeneratedZipSource::callback(void* self, void* data, zip_uint64_t length,
                                         zip_source_cmd_t command) {
    return static_cast<GeneratedZipSource*>(self)->answer(data, length, command);
}

zip_int64_t GeneratedZipSource::answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            // Advertises the commands answered below; any other command falls to the default case
            // and fails as unsupported.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_OPEN:
            // Reopening after the data is gone would mean producing it twice.
            if (m_state == State::Written) return fail(ZIP_ER_INTERNAL);
            // After an earlier STAT has produced the data, this returns true without producing
            // again.
            if (!produceOnce()) return -1;
            // Rewinds, so reading starts at the first byte.
            m_offset = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(data, length);
        case ZIP_SOURCE_CLOSE:
            // Written makes a later OPEN fail instead of producing the data a second time.
            m_state = State::Written;
            release();
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE:
            release();
            return 0;
        default:
            return fail(ZIP_ER_OPNOTSUPP);
    }
}

bool GeneratedZipSource::produceOnce() {
    // Only Waiting produces; in Ready the data is already there.
    if (m_state != State::Waiting) return true;
    try {
        std::string data = m_produce();
        m_size = data.size();
        if (m_compressor != nullptr) {
            // The CRC and m_size are of the produced bytes, taken before deflating replaces them;
            // m_deflatedSize is what libzip will read.
            m_crc = DeflateCompressor::crc32(data);
            data = m_compressor->compress(data);
            m_deflatedSize = data.size();
        }
        m_data = std::move(data);
    } catch (...) {
        // The error slot is shared by every entry; only the first error is kept, so a later
        // failure cannot hide its cause.
        if (!m_firstError) m_firstError = std::current_exception();
        // Written makes any later OPEN fail and keeps STAT from producing again.
        m_state = State::Written;
        fail(ZIP_ER_CANCELLED);
        return false;
    }
    m_madeAt = std::time(nullptr);
    m_state = State::Ready;
    return true;
}

zip_int64_t GeneratedZipSource::stat(void* data, zip_uint64_t length) {
    // Checks that libzip's buffer is large enough for a zip_stat_t and sets m_error when it is
    // not.
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
    if (st == nullptr) return -1;
    // STAT can come before OPEN, so it also produces; the size must be known when the local header
    // is written.
    if (m_state == State::Waiting && !produceOnce()) return -1;
    zip_stat_init(st);
    st->size = m_size;
    st->mtime = m_madeAt;
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    // With a compressor, libzip is told the data is already deflated and given its CRC and
    // deflated size.
    if (m_compressor != nullptr) {
        st->comp_size = m_deflatedSize;
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = m_crc;
        st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    }
    return sizeof(zip_stat_t);
}

zip_int64_t GeneratedZipSource::read(void* data, zip_uint64_t length) {
    // A READ before OPEN or after CLOSE fails.
    if (m_state != State::Ready) return fail(ZIP_ER_INTERNAL);
    // Clamps to what is left: with 100 bytes, offset 96 and length 8192, count is 4; at the end it
    // is 0, the end of the data.
    const std::size_t count = std::min<std::size_t>(length, m_data.size() - m_offset);
    std::memcpy(data, m_data.data() + m_offset, count);
    m_offset += count;
    return static_cast<zip_int64_t>(count);
}

zip_int64_t GeneratedZipSource::fail(int zipError) {
    zip_error_set(&m_error, zipError, 0);
    return -1;
}

void GeneratedZipSource::release() {
    // Swapping with an empty string gives the memory back, which clear() would not be bound to do.
    std::string().swap(m_data);
}

}  // namespace bm::epub
