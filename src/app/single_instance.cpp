#include "single_instance.h"

#include <QString>

#include "settings/private_files.h"

namespace bm {

SingleInstance::SingleInstance(const std::string& lockPath)
    : m_path(lockPath), m_lock(QString::fromStdString(lockPath)) {
    // A running holder keeps its lock however old it is; only a dead
    // holder's lock is stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire() {
    if (m_lock.tryLock(0)) {
        makeOwnerOnly(m_path);
        return true;
    }
    return m_lock.error() != QLockFile::LockFailedError;
}

void SingleInstance::release() {
    if (m_lock.isLocked()) m_lock.unlock();
}

}  // namespace bm
