#include "engine/cycle_lock.h"

#include <QString>

#include "settings/private_files.h"

namespace bm {

CycleLock::CycleLock(const std::string& dataFolder)
    : m_path(dataFolder + "/" + kFileName), m_lock(QString::fromStdString(m_path)) {
    // A running holder keeps its lock however long its cycle takes; only a
    // dead holder's lock is stale.
    m_lock.setStaleLockTime(0);
}

CycleLock::~CycleLock() {
    release();
}

bool CycleLock::acquire() {
    m_holder.reset();
    if (m_lock.tryLock(0)) {
        makeOwnerOnly(m_path);
        return true;
    }
    if (m_lock.error() != QLockFile::LockFailedError) return true;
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
    std::string text = "Another cycle is running in this data folder";
    if (m_holder) text += " (process " + std::to_string(*m_holder) + ")";
    return text + ".";
}

}  // namespace bm
