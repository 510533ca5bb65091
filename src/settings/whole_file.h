#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QSaveFile;

namespace bm {

// Writes a file whole or not at all: the bytes go to a temporary file in the
// same folder, which replaces the file only on commit(). Dropped without a
// commit (or after a crash) the old file stays as it was. The file is the
// owner's alone (0600), whatever the umask or the old file's modes.
class WholeFileWriter {
public:
    // Throws Failure kFileIo, with the reason, when the temporary file cannot
    // be created.
    explicit WholeFileWriter(const std::string& path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Throw Failure kFileIo with the reason.
    void write(const std::string& bytes);
    void commit();

private:
    std::string m_path;
    std::unique_ptr<QSaveFile> m_file;
};

// Each (path, bytes) written whole. Every temporary file is written before the
// first one is committed, so a write failure (a full disk) changes no file.
// Throws Failure kFileIo naming the file and the reason.
void writeFilesWhole(const std::vector<std::pair<std::string, std::string>>& files);

// The bytes of an ordinary file, or nothing when there is none at path.
// Throws Failure kFileIo when the file exists but cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace bm
