/*
 * Implements a spool file where records are appended at a running end offset and read back by
 * index, using the offset and length kept for each record. One fstream serves both reads and
 * writes, so each call seeks explicitly before it transfers bytes. remove resets all state and
 * deletes the file. Both open and the destructor call remove, so reopening or destroying a spool
 * leaves no earlier file behind.
 */
#include "epub/record_spool.h"

#include <cstdio>

#include "settings/private_files.h"
#include "text/failure.h"

namespace bm::epub {

RecordSpool::~RecordSpool() {
    remove();
}

void RecordSpool::open(const std::string& path) {
    remove();
    m_path = path;
    // trunc empties an existing file, and the file is restricted to its owner only after it has
    // been created.
    m_file.open(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    if (!m_file) throw Failure(failure::kFileIo, "Cannot create " + path);
    makeOwnerOnly(path);
}

std::size_t RecordSpool::append(std::string_view bytes) {
    // A read may have moved the stream, so each append first seeks to the recorded end.
    m_file.seekp(static_cast<std::streamoff>(m_end));
    if (!m_file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw Failure(failure::kFileIo, "Cannot write " + m_path);
    // The record is kept only after the write succeeds, so a failed append adds no index.
    m_records.push_back({m_end, bytes.size()});
    m_end += bytes.size();
    return m_records.size() - 1;
}

std::string RecordSpool::read(std::size_t index) {
    // An index past the end throws std::out_of_range from at(), not Failure.
    const Record record = m_records.at(index);
    std::string bytes(record.length, '\0');
    m_file.seekg(static_cast<std::streamoff>(record.offset));
    if (!m_file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw Failure(failure::kFileIo, "Cannot read " + m_path);
    return bytes;
}

void RecordSpool::remove() {
    m_records.clear();
    m_end = 0;
    if (m_file.is_open()) m_file.close();
    // remove can run repeatedly; with an empty path, no file is deleted.
    if (!m_path.empty()) std::remove(m_path.c_str());
    m_path.clear();
}

}  // namespace bm::epub
