#include "engine/book_source.h"

#include <cerrno>
#include <cstring>

#include "text/failure.h"

namespace bm {

BookSource::~BookSource() {
    if (m_file) std::fclose(m_file);
}

void BookSource::open() {
    close();
    // "e": the converter, started later by this process, must not inherit it.
    m_size = 0;
    m_intact = false;
    m_file = std::fopen(m_path.c_str(), "wbe");
    if (!m_file) fail("Cannot create");
    m_intact = true;
}

void BookSource::writeLine(std::string_view text) {
    if (!m_file) {
        m_intact = false;
        throw Failure(failure::kFileIo, "Cannot write " + m_path + ": the file is not open");
    }
    static constexpr char kLineEnd[] = "\r\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), m_file) == text.size() &&
                         std::fwrite(kLineEnd, 1, 2, m_file) == 2;
    // Flushed per line, so a failure is reported for the line it hit.
    if (!written || std::fflush(m_file) != 0) {
        std::clearerr(m_file);
        m_intact = false;
        fail("Cannot write");
    }
    m_size += text.size() + 2;
}

void BookSource::close() {
    if (!m_file) return;
    std::FILE* file = m_file;
    m_file = nullptr;
    if (std::fclose(file) != 0) {
        m_intact = false;
        fail("Cannot close");
    }
}

void BookSource::fail(const char* what) const {
    throw Failure(failure::kFileIo, std::string(what) + " " + m_path + ": " + std::strerror(errno));
}

}  // namespace bm
