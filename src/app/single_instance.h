#pragma once

#include <QLockFile>
#include <string>

namespace bm {

// Tells whether another instance of the program runs, by a lock file in the
// data folder that the running instance holds until it ends. The kernel's
// exclusive create makes two simultaneous starts see each other. The lock
// file is the owner's alone, as every file of the data folder.
class SingleInstance {
public:
    explicit SingleInstance(const std::string& lockPath);

    // True when this instance now holds the lock, or when the lock cannot be
    // taken for another reason than a running holder (a read-only folder):
    // then nobody can tell, and the program should run.
    bool acquire();
    bool held() const { return m_lock.isLocked(); }
    void release();

private:
    std::string m_path;
    QLockFile m_lock;
};

}  // namespace bm
