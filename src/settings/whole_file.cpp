#include "settings/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "text/failure.h"

namespace bm {

namespace {

[[noreturn]] void fail(const std::string& path, const QString& reason) {
    throw Failure(failure::kFileIo, path + " could not be written: " + reason.toStdString());
}

}  // namespace

WholeFileWriter::WholeFileWriter(const std::string& path)
    : m_path(path), m_file(std::make_unique<QSaveFile>(QString::fromStdString(path))) {
    if (QFileInfo(QString::fromStdString(path)).isDir()) fail(m_path, "it is a folder");
    if (!m_file->open(QIODevice::WriteOnly)) fail(m_path, m_file->errorString());
    // Before any byte: a new file would get 0666 less the umask, a replaced
    // one the old file's modes. A file system without owners' modes keeps
    // its own, and the write goes on.
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

WholeFileWriter::~WholeFileWriter() = default;

void WholeFileWriter::write(const std::string& bytes) {
    const qint64 size = static_cast<qint64>(bytes.size());
    // Flushed here: QSaveFile::commit() takes a failed final flush (a full
    // disk) for success and would put a cut-off file in place.
    if (m_file->write(bytes.data(), size) != size || !m_file->flush())
        fail(m_path, m_file->errorString());
}

void WholeFileWriter::commit() {
    if (!m_file->commit()) fail(m_path, m_file->errorString());
}

void writeFilesWhole(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::unique_ptr<WholeFileWriter>> writers;
    for (const auto& [path, bytes] : files) {
        writers.push_back(std::make_unique<WholeFileWriter>(path));
        writers.back()->write(bytes);
    }
    for (auto& writer : writers) writer->commit();
}

std::optional<std::string> readWholeFile(const std::string& path) {
    const QString name = QString::fromStdString(path);
    if (!QFileInfo(name).isFile()) return std::nullopt;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(failure::kFileIo,
                      path + " could not be read: " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(failure::kFileIo,
                      path + " could not be read: " + file.errorString().toStdString());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace bm
