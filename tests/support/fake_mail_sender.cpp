/*
 * One FakeMailSender serves every cycle: the factory records its settings and wraps the sender in
 * a BorrowedSender that forwards each call. The pending done callback doubles as the busy flag.
 */
#include "support/fake_mail_sender.h"

#include <utility>

namespace bm::test {

namespace {

// Hands out the one fake as the sender a factory owns.
class BorrowedSender final : public MailSender {
public:
    explicit BorrowedSender(MailSender& sender) : m_sender(sender) {}
    ~BorrowedSender() override {
        // Cancelling here means a cycle dropped mid-send leaves the shared sender idle for the
        // next one.
        if (m_sender.busy()) m_sender.cancel();
    }
    void send(const MailBook& book, Done done) override { m_sender.send(book, std::move(done)); }
    bool cancel() override { return m_sender.cancel(); }
    bool busy() const override { return m_sender.busy(); }

private:
    MailSender& m_sender;
};

}  // namespace

void FakeMailSender::send(const MailBook& book, Done done) {
    books.push_back(book);
    m_done = std::move(done);
}

bool FakeMailSender::cancel() {
    cancels += 1;
    m_done = nullptr;
    return takenBeforeCancel;
}

void FakeMailSender::finish(MailResult result) {
    // Cleared before the call, so done may start another send.
    Done done = std::exchange(m_done, nullptr);
    if (done) done(std::move(result));
}

MailSenderFactory FakeMailSenders::factory() {
    return [this](const DeliverySettings& given, const std::string& certificates) {
        settings = given;
        caFile = certificates;
        return std::make_unique<BorrowedSender>(sender);
    };
}

}  // namespace bm::test
