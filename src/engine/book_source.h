#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace bm {

// The book source file temp.dat: lines of bytes, each ending in CR LF, written
// through to the file one line at a time so no book is ever held in memory.
class BookSource {
public:
    explicit BookSource(std::string path) : m_path(std::move(path)) {}
    ~BookSource();
    BookSource(const BookSource&) = delete;
    BookSource& operator=(const BookSource&) = delete;

    // Creates the file, or cuts an existing one to length 0.
    void open();
    // Writes text, then CR LF. Throws Failure when the file is not open or the
    // write fails.
    void writeLine(std::string_view text);
    // Does nothing when the file is closed already.
    void close();

    bool isOpen() const { return m_file != nullptr; }
    // False once a write or the close has failed since the file was opened:
    // the file no longer holds every line it was given.
    bool intact() const { return m_intact; }
    // Bytes written since the file was opened: where the next line begins.
    std::uint64_t size() const { return m_size; }
    const std::string& path() const { return m_path; }

private:
    [[noreturn]] void fail(const char* what) const;

    std::string m_path;
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    bool m_intact = false;
};

}  // namespace bm
