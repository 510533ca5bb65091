#pragma once

#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "images/image_preparation.h"
#include "images/image_settings.h"

namespace bm {

// Prepares images on a small pool of worker threads, so that the thread
// that fetches never waits for a decoder. Each result comes back to the
// thread the preparer lives on (the one that made it), from its event loop.
class ImagePreparer {
public:
    using ImageId = std::uint64_t;
    using Done = std::function<void(ImagePreparation)>;

    // threads: at most the machine's cores, however many are asked for.
    explicit ImagePreparer(ImageSettings settings, int threads = QThread::idealThreadCount());
    // Cancels all. Waits only for the images being decoded at this moment,
    // at most one a thread; their results go nowhere.
    ~ImagePreparer();
    ImagePreparer(const ImagePreparer&) = delete;
    ImagePreparer& operator=(const ImagePreparer&) = delete;

    // Queues the image; done is called once, on this preparer's thread,
    // unless the image is cancelled first; never from inside prepare().
    ImageId prepare(std::string bytes, Done done);
    // Its done is never called; unknown or finished ids are ignored.
    void cancel(ImageId id);
    void cancelAll();
    // Images whose done is still to come.
    std::size_t pending() const { return m_jobs.size(); }
    int threads() const { return m_pool.maxThreadCount(); }

private:
    struct Job {
        Done done;
        // Read by the worker before it starts: a cancelled image is skipped.
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    void finished(ImageId id, ImagePreparation preparation);

    ImageSettings m_settings;
    ImageId m_nextId = 1;
    std::unordered_map<ImageId, Job> m_jobs;
    // The context of the hand-back to this thread. The pool is declared
    // after it, so the pool's end (which waits for running work) comes
    // first and no worker posts to a receiver that is gone.
    QObject m_receiver;
    QThreadPool m_pool;
};

}  // namespace bm
