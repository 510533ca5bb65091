#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace bm::epub {

// A file of byte records, each written once and read back by its index:
// the cycle's articles and prepared images wait in one on their way to the
// book, so no more than one is held in memory. The file is the owner's
// alone, and goes with this object.
class RecordSpool {
public:
    RecordSpool() = default;
    ~RecordSpool();
    RecordSpool(const RecordSpool&) = delete;
    RecordSpool& operator=(const RecordSpool&) = delete;

    // Creates (or empties) the file at path; forgets earlier records.
    // Throws Failure when it cannot.
    void open(const std::string& path);
    // Appends a record; its index is the count of records before it.
    // Throws Failure when the write fails.
    std::size_t append(std::string_view bytes);
    // The bytes of record index. Throws Failure when it cannot read them.
    std::string read(std::size_t index);
    std::size_t size() const { return m_records.size(); }
    // Removes the file; nothing can be read after it.
    void remove();

private:
    struct Record {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    std::string m_path;
    std::fstream m_file;
    std::uint64_t m_end = 0;
    std::vector<Record> m_records;
};

}  // namespace bm::epub
