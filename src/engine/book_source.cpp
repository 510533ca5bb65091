#include "engine/book_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings/private_files.h"
#include "text/failure.h"

namespace bm {

BookSource::~BookSource() {
    if (m_file) std::fclose(m_file);
}

void BookSource::open() {
    close();
    m_size = 0;
    m_intact = false;
    // Close-on-exec: the converter, started later by this process, must not
    // inherit it. The owner's alone, as every file of the data folder, also
    // when an earlier run left it with wider modes.
    const int descriptor =
        ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) fail("Cannot create");
    makeOwnerOnly(m_path);
    m_file = ::fdopen(descriptor, "wb");
    if (!m_file) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        fail("Cannot create");
    }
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
