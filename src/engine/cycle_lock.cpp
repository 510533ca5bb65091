#include "engine/cycle_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <cerrno>

#include "engine/file_ops.h"
#include "settings/private_files.h"

namespace bm {

namespace {

// QLockFile tells only that the lock file could not be made; the system's
// words say why (a read-only or full file system, a folder that is gone).
std::string lockFileFailure(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return systemReason();
    // Made: what failed was writing it.
    const char line[] = "0\n";
    const bool written = ::write(fd, line, sizeof line - 1) == sizeof line - 1;
    const std::string reason = written ? std::string("it cannot be written") : systemReason();
    ::close(fd);
    ::unlink(path.c_str());
    return reason;
}

}  // namespace

CycleLock::CycleLock(const std::string& dataFolder)
    : m_folder(dataFolder),
      m_path(dataFolder + "/" + kFileName),
      m_lock(QString::fromStdString(m_path)) {
    // A running holder keeps its lock however long its cycle takes; only a
    // dead holder's lock is stale.
    m_lock.setStaleLockTime(0);
}

CycleLock::~CycleLock() {
    release();
}

bool CycleLock::acquire() {
    m_holder.reset();
    m_unmade.reset();
    if (m_lock.tryLock(0)) {
        makeOwnerOnly(m_path);
        return true;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        m_unmade = lockFileFailure(m_path);
        return false;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.getLockInfo(&pid, &host, &application)) m_holder = pid;
    return false;
}

void CycleLock::release() {
    if (m_lock.isLocked()) m_lock.unlock();
}

std::string CycleLock::refusal() const {
    if (m_unmade)
        return "No cycle can run in the data folder " + m_folder +
               ": its lock file cannot be made (" + *m_unmade + ").";
    std::string text = "Another cycle is running in this data folder";
    if (m_holder) text += " (process " + std::to_string(*m_holder) + ")";
    return text + ".";
}

}  // namespace bm
