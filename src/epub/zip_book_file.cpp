#include "epub/zip_book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "text/failure.h"

namespace bm::epub {
namespace {

// When libzip deflates (the small documents, or every entry in a build
// without libdeflate): the fastest level, a few percent larger than the
// default one and several times quicker on hundreds of megabytes of text.
constexpr zip_uint32_t kDeflateLevel = 1;

std::string systemError(int number) {
    return std::strerror(number);
}

// A new book gets the usual mode of a user's file; a replaced one keeps its
// own (mkstemp's 0600 would hide the book from other readers).
mode_t bookMode(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    return 0644;
}

}  // namespace

ZipBookFile::ZipBookFile(std::string path, bool replace)
    : m_path(std::move(path)), m_replace(replace) {
    std::vector<char> name(m_path.begin(), m_path.end());
    const std::string suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) fail("cannot create a temporary file beside it: " + systemError(errno));
    ::close(fd);
    m_tempPath = name.data();
    int error = 0;
    m_archive = zip_open(m_tempPath.c_str(), ZIP_TRUNCATE, &error);
    if (m_archive == nullptr) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        const std::string reason = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        fail(reason);
    }
}

ZipBookFile::~ZipBookFile() {
    discard();
}

void ZipBookFile::addStored(const std::string& name, std::string content) {
    const std::string& kept = m_contents.emplace_back(std::move(content));
    add(name, zip_source_buffer(m_archive, kept.data(), kept.size(), 0), ZIP_CM_STORE);
}

void ZipBookFile::addDeflated(const std::string& name, std::string content) {
    const std::string& kept = m_contents.emplace_back(std::move(content));
    add(name, zip_source_buffer(m_archive, kept.data(), kept.size(), 0), ZIP_CM_DEFLATE);
}

void ZipBookFile::addGenerated(const std::string& name, std::function<std::string()> produce,
                               Compression compression) {
    const bool deflate = compression == Compression::Deflate;
    auto& entry = m_generated.emplace_back(std::make_unique<GeneratedZipSource>(
        std::move(produce), deflate ? m_compressor.get() : nullptr, m_producerError));
    add(name, entry->makeSource(m_archive), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE);
}

void ZipBookFile::add(const std::string& name, zip_source_t* source, zip_int32_t method) {
    if (source == nullptr) fail(zip_strerror(m_archive));
    const zip_int64_t index = zip_file_add(m_archive, name.c_str(), source, 0);
    if (index < 0) {
        zip_source_free(source);
        fail(zip_strerror(m_archive));
    }
    const zip_uint32_t level = method == ZIP_CM_STORE ? 0 : kDeflateLevel;
    if (zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index), method, level) != 0)
        fail(zip_strerror(m_archive));
}

void ZipBookFile::commit() {
    if (zip_close(m_archive) != 0) {
        fail(m_producerError ? producerFailure() : std::string(zip_strerror(m_archive)));
    }
    m_archive = nullptr;
    const mode_t mode = bookMode(m_path);
    if (::chmod(m_tempPath.c_str(), mode) != 0)
        fail("cannot put the finished file in its place: " + systemError(errno));
    // Without replace, the kernel refuses in the same step that would
    // replace: no window in which another file could be overwritten.
    const unsigned flags = m_replace ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, m_tempPath.c_str(), AT_FDCWD, m_path.c_str(), flags) != 0) {
        if (errno == EEXIST) fail("a file of that name is there, and is not replaced");
        fail("cannot put the finished file in its place: " + systemError(errno));
    }
    m_committed = true;
}

void ZipBookFile::discard() {
    if (m_archive != nullptr) zip_discard(m_archive);
    m_archive = nullptr;
    if (!m_committed && !m_tempPath.empty()) ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}

void ZipBookFile::fail(const std::string& reason) {
    discard();
    throw Failure(failure::kFileIo, "Cannot write the book " + m_path + ": " + reason);
}

std::string ZipBookFile::producerFailure() const {
    try {
        std::rethrow_exception(m_producerError);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an article could not be read";
    }
}

}  // namespace bm::epub
