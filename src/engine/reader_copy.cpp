#include "engine/reader_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/file_ops.h"
#include "text/failure.h"

namespace bm {

namespace {

constexpr std::size_t kCopyBufferBytes = 1024 * 1024;
// Names taken between looking for a free one and taking it: more than
// another program ever races this one for.
constexpr int kNameAttempts = 8;

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An open file descriptor, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }
    // Closes now; a device may only report a failed write here.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The copy under its temporary name: removed when it goes, unless kept.
class TemporaryCopy {
public:
    explicit TemporaryCopy(const std::string& folder, const std::string& name)
        : m_path(folder + "/." + name + ".XXXXXX") {}
    ~TemporaryCopy() {
        if (!m_kept && m_made) ::unlink(m_path.c_str());
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    int create() {
        const int fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        m_made = fd >= 0;
        return fd;
    }
    const std::string& path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    std::string m_path;
    bool m_made = false;
    bool m_kept = false;
};

[[noreturn]] void fail(const std::string& folder, const std::string& what) {
    throw Failure(failure::kFileIo, "Cannot copy the book to " + folder + ": " + what);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies everything of from into to; the failure names the side that failed.
void copyBytes(int from, int to, const std::string& bookPath, const std::string& folder) {
    std::vector<char> buffer(kCopyBufferBytes);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw Failure(failure::kFileIo,
                          "Cannot read the book " + bookPath + ": " + systemReason());
        if (got == 0) return;
        if (!writeAll(to, buffer.data(), static_cast<std::size_t>(got)))
            fail(folder, systemReason());
    }
}

// Renames the finished copy onto the first free name; never replaces a file.
std::string putInPlace(const std::string& temporary, const std::string& wanted,
                       const std::string& folder) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string target = freeBookPath(wanted);
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
            0)
            return target;
        if (errno == EEXIST) continue;  // taken meanwhile: look again
        // A file system that cannot refuse in the rename itself (some FUSE
        // mounts of readers): the free name was checked just now.
        if (errno == EINVAL && ::rename(temporary.c_str(), target.c_str()) == 0) return target;
        fail(folder, systemReason());
    }
    fail(folder, "no free name for " + fileNameOf(wanted));
}

void flushFolder(const std::string& folder) {
    // The rename reaches the device too before the reader is unplugged; a
    // folder that cannot be flushed does not undo the copy.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

ReaderCopy copyBookToReader(const std::string& bookPath, const std::string& folder) {
    if (!folderExists(folder))
        return {
            false, {}, "The reader's folder " + folder + " is not there; the book was not copied"};
    const std::string name = fileNameOf(bookPath);
    OpenFile book(::open(bookPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (book.fd() < 0)
        throw Failure(failure::kFileIo, "Cannot read the book " + bookPath + ": " + systemReason());
    TemporaryCopy copy(folder, name);
    OpenFile out(copy.create());
    if (out.fd() < 0) fail(folder, systemReason());
    copyBytes(book.fd(), out.fd(), bookPath, folder);
    // mkostemp's 0600 would hide the book from other users of a shared
    // folder; a reader's FAT file system may refuse modes: no failure then.
    (void)::fchmod(out.fd(), 0644);
    if (::fsync(out.fd()) != 0 || !out.close()) fail(folder, systemReason());
    const std::string target = putInPlace(copy.path(), folder + "/" + name, folder);
    copy.keep();
    flushFolder(folder);
    return {true, target, "The book was copied to " + target};
}

}  // namespace bm
