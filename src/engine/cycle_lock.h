#pragma once

#include <QLockFile>
#include <optional>
#include <string>

namespace bm {

// One cycle at a time per data folder: a lock file there, held from before
// the book source is touched until the cycle's finish. Two runs sharing
// temp.dat would mix their articles into one book. A lock left by a process
// that no longer runs is taken over.
class CycleLock {
public:
    static constexpr const char* kFileName = "cycle.lock";

    explicit CycleLock(const std::string& dataFolder);
    ~CycleLock();
    CycleLock(const CycleLock&) = delete;
    CycleLock& operator=(const CycleLock&) = delete;

    // True when this process now holds the lock. False when another process
    // holds it, or when no lock file can be made (a read-only or full data
    // folder): a cycle never runs unlocked.
    bool acquire();
    void release();
    bool held() const { return m_lock.isLocked(); }
    // The process that holds the lock, when acquire() found it held.
    std::optional<long long> holder() const { return m_holder; }

    // "Another cycle is running in this data folder (process N).", or, when
    // no lock file could be made, "No cycle can run in the data folder
    // FOLDER: its lock file cannot be made (REASON)."
    std::string refusal() const;

private:
    std::string m_folder;
    std::string m_path;
    QLockFile m_lock;
    std::optional<long long> m_holder;
    // Why no lock file could be made, when that was the refusal.
    std::optional<std::string> m_unmade;
};

}  // namespace bm
