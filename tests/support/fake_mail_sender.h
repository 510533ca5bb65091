#pragma once

#include <optional>
#include <vector>

#include "engine/book_delivery.h"

namespace bm::test {

// The mail seam: records each book it is given and ends the mailing only
// when the test calls finish(), as the event loop would.
class FakeMailSender final : public MailSender {
public:
    void send(const MailBook& book, Done done) override;
    bool cancel() override;
    bool busy() const override { return static_cast<bool>(m_done); }

    // Ends the mailing under way with result.
    void finish(MailResult result);

    std::vector<MailBook> books;
    int cancels = 0;
    // What cancel() says: whether the server had taken the mail.
    bool takenBeforeCancel = false;

private:
    Done m_done;
};

// A factory that hands out sender (which must outlive every cycle given
// it), and records the settings it was asked with.
struct FakeMailSenders {
    FakeMailSender sender;
    std::optional<DeliverySettings> settings;
    std::string caFile;

    MailSenderFactory factory();
};

}  // namespace bm::test
