/*
 * Each image's bytes go to a pool worker with its own copy of the settings, and the result comes
 * back by a queued call on m_receiver, so finished() runs on the preparer's thread. The table ties
 * an id to its done and a shared cancel flag: cancelling sets the flag and drops the entry, so a
 * worker already running still posts, but finished() finds no entry and drops the result.
 */
#include "images/image_preparer.h"

#include <QMetaObject>
#include <QRunnable>
#include <algorithm>

namespace bm {

ImagePreparer::ImagePreparer(ImageSettings settings, int threads)
    : m_settings(std::move(settings)) {
    // Held between 1 and the core count: asking for 0 or 64 on an 8-core machine gives 1 or 8.
    m_pool.setMaxThreadCount(std::clamp(threads, 1, std::max(QThread::idealThreadCount(), 1)));
}

ImagePreparer::~ImagePreparer() {
    cancelAll();
}

ImagePreparer::ImageId ImagePreparer::prepare(std::string bytes, Done done) {
    const ImageId id = m_nextId++;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_jobs.emplace(id, Job{std::move(done), cancelled});
    m_pool.start(
        QRunnable::create([this, id, cancelled, settings = m_settings, bytes = std::move(bytes)] {
            // The flag is shared, so it outlives the table entry that cancel() erases.
            if (cancelled->load()) return;
            ImagePreparation preparation = prepareImage(bytes, settings);
            QMetaObject::invokeMethod(
                &m_receiver,
                [this, id, preparation = std::move(preparation)]() mutable {
                    finished(id, std::move(preparation));
                },
                Qt::QueuedConnection);
        }));
    return id;
}

void ImagePreparer::cancel(ImageId id) {
    const auto found = m_jobs.find(id);
    if (found == m_jobs.end()) return;
    found->second.cancelled->store(true);
    m_jobs.erase(found);
}

void ImagePreparer::cancelAll() {
    for (auto& [id, job] : m_jobs) job.cancelled->store(true);
    m_jobs.clear();
    // Drops the work not yet started; running workers finish and post to finished(), which ignores
    // them.
    m_pool.clear();
}

void ImagePreparer::finished(ImageId id, ImagePreparation preparation) {
    const auto found = m_jobs.find(id);
    if (found == m_jobs.end()) return;
    // Out of the table first: done may prepare more, cancel, or end this
    // preparer.
    Done done = std::move(found->second.done);
    m_jobs.erase(found);
    done(std::move(preparation));
}

}  // namespace bm
