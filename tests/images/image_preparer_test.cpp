/*
 * Tests ImagePreparer, which prepares images on worker threads and hands each result to its Done
 * callback on the asking thread, through that thread's event loop. Each test queues JPEG photos
 * and records every delivery, then waits until pending() reaches zero. It then keeps running the
 * event loop so that late or duplicate calls would be seen. The cases cover one delivery per
 * image, cancellation, destroying the preparer mid-work, destroying it from inside Done, and the
 * thread count.
 */
#include "images/image_preparer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <vector>

#include "image_fixtures.h"
#include "support/event_loop_wait.h"

namespace bm::test {
namespace {

// Runs the event loop for a while: a call that should not come would come now.
void drainFor(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    // Each pass processes events for at most 20 ms until the time is up.
    while (waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Delivery {
    int calls = 0;
    // Starts true and is ANDed on every call, so a single call from another thread leaves it
    // false.
    bool onAskingThread = true;
    int width = 0;
};

// Images whose preparation takes different times, so that the answers
// come in any order.
std::vector<std::string> images(const std::vector<int>& widths) {
    std::vector<std::string> out;
    // Heights are three quarters of the width, so 2400 gives 2400x1800.
    for (const int width : widths) out.push_back(jpegPhoto(width, width * 3 / 4));
    return out;
}

// Records each call of each image's done, by its place in the queue.
ImagePreparer::Done recorder(std::vector<Delivery>& deliveries, std::size_t index) {
    // Captures the vector by reference, so it must outlive every call and never be resized. The
    // index is fixed when the recorder is made.
    return [&deliveries, index](ImagePreparation preparation) {
        Delivery& delivery = deliveries[index];
        ++delivery.calls;
        delivery.onAskingThread &= QThread::currentThread() == qApp->thread();
        delivery.width = preparation.image.width;
    };
}

TEST(ImagePreparer, EachResultComesBackOnceOnTheAskingThread) {
    // Mixed sizes on two threads let results finish out of queue order.
    const std::vector<int> widths{2400, 200, 1800, 64, 1200, 900, 300, 1600};
    const std::vector<std::string> bytes = images(widths);
    std::vector<Delivery> deliveries(widths.size());
    ImagePreparer preparer({}, 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        preparer.prepare(bytes[i], recorder(deliveries, i));
    // prepare() must never call Done synchronously.
    for (const Delivery& delivery : deliveries)
        EXPECT_EQ(delivery.calls, 0);  // none from prepare()

    ASSERT_TRUE(waitFor([&] { return preparer.pending() == 0; }));
    // Waits past pending() reaching zero so that a second, queued delivery would still be counted.
    drainFor(200);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        SCOPED_TRACE(widths[i]);
        EXPECT_EQ(deliveries[i].calls, 1);
        EXPECT_TRUE(deliveries[i].onAskingThread);
        // Widths over 1072 are fitted down to it, and smaller widths such as 64 stay as they are.
        EXPECT_EQ(deliveries[i].width, std::min(widths[i], 1072));
    }
}

TEST(ImagePreparer, CancelledImageIsNeverDelivered) {
    const std::vector<std::string> bytes = images({1200, 800, 1000, 600});
    std::vector<Delivery> deliveries(bytes.size());
    // With one thread, the first image may already be in work when it is cancelled.
    ImagePreparer preparer({}, 1);
    std::vector<ImagePreparer::ImageId> ids;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ids.push_back(preparer.prepare(bytes[i], recorder(deliveries, i)));
    preparer.cancel(ids[0]);  // perhaps already being decoded
    preparer.cancel(ids[2]);  // still queued
    // An id that was never issued must be ignored.
    preparer.cancel(ids[2] + 100);

    ASSERT_TRUE(waitFor([&] { return preparer.pending() == 0; }));
    drainFor(200);
    EXPECT_EQ(deliveries[0].calls, 0);
    EXPECT_EQ(deliveries[1].calls, 1);
    EXPECT_EQ(deliveries[2].calls, 0);
    EXPECT_EQ(deliveries[3].calls, 1);
}

TEST(ImagePreparer, EndingWithWorkInFlightCallsNothingBack) {
    const std::vector<std::string> bytes = images({1600, 1600, 1600, 1600, 1600, 1600});
    // Ends once before any result arrives and once after the first.
    for (const bool afterFirstResult : {false, true}) {
        SCOPED_TRACE(afterFirstResult);
        std::vector<Delivery> deliveries(bytes.size());
        auto preparer = std::make_unique<ImagePreparer>(ImageSettings{}, 2);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            preparer->prepare(bytes[i], recorder(deliveries, i));
        const auto calls = [&] {
            int total = 0;
            for (const Delivery& delivery : deliveries) total += delivery.calls;
            return total;
        };
        if (afterFirstResult) {
            ASSERT_TRUE(waitFor([&] { return calls() > 0; }));
        }
        const int callsBefore = calls();
        // Destroys the preparer. The drain then gives any queued delivery the chance to show up.
        preparer.reset();
        drainFor(500);
        EXPECT_EQ(calls(), callsBefore);
    }
}

TEST(ImagePreparer, DoneMayEndThePreparer) {
    const std::vector<std::string> bytes = images({800, 800, 800, 800});
    auto preparer = std::make_unique<ImagePreparer>(ImageSettings{}, 2);
    int calls = 0;
    for (const std::string& image : bytes)
        preparer->prepare(image, [&](ImagePreparation) {
            ++calls;
            // Done destroys the preparer from inside its own call. The remaining images must then
            // never be delivered.
            preparer.reset();
        });
    ASSERT_TRUE(waitFor([&] { return !preparer; }));
    drainFor(300);
    EXPECT_EQ(calls, 1);
}

TEST(ImagePreparer, UsesAtMostTheCores) {
    // A request for 1000 threads is capped at the core count (at least 1), and a request for 0 is
    // raised to 1.
    EXPECT_LE(ImagePreparer({}, 1000).threads(), std::max(QThread::idealThreadCount(), 1));
    EXPECT_EQ(ImagePreparer({}, 0).threads(), 1);
}

}  // namespace
}  // namespace bm::test
