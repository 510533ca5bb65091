#pragma once

#include <zip.h>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "epub/deflate_compressor.h"
#include "epub/generated_zip_source.h"

namespace bm::epub {

// A zip archive written whole or not at all: it is built in a temporary
// file beside path (made with mkstemp) and renamed onto path by commit(),
// which fails when a file is at path and replace was not asked for.
// Until then path is untouched; a failure, or destruction without commit,
// removes the temporary file. Entries are written in the order added.
// Failures throw Failure(failure::kFileIo) naming path.
class ZipBookFile {
public:
    ZipBookFile(std::string path, bool replace);
    ~ZipBookFile();
    ZipBookFile(const ZipBookFile&) = delete;
    ZipBookFile& operator=(const ZipBookFile&) = delete;

    // An entry kept as it is (no compression).
    void addStored(const std::string& name, std::string content);
    void addDeflated(const std::string& name, std::string content);
    // An entry whose content produce makes during commit(), once, just
    // before the entry is written; the calls come in the order of the
    // addGenerated calls. Whatever produce throws fails the commit. Kept as
    // it is (for what is compressed already, as images are) or deflated.
    enum class Compression { Store, Deflate };
    void addGenerated(const std::string& name, std::function<std::string()> produce,
                      Compression compression = Compression::Deflate);

    void commit();

private:
    void add(const std::string& name, zip_source_t* source, zip_int32_t method);
    void discard();
    [[noreturn]] void fail(const std::string& reason);
    std::string producerFailure() const;

    std::string m_path;
    std::string m_tempPath;
    zip_t* m_archive = nullptr;
    bool m_replace = false;
    bool m_committed = false;
    std::exception_ptr m_producerError;
    std::unique_ptr<DeflateCompressor> m_compressor = DeflateCompressor::create();
    // Data libzip reads only at commit(): a deque keeps their addresses.
    std::deque<std::string> m_contents;
    std::deque<std::unique_ptr<GeneratedZipSource>> m_generated;
};

}  // namespace bm::epub
