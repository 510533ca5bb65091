#pragma once

#include <functional>
#include <optional>
#include <string>

#include "text/failure.h"

namespace bm {

// A book to mail.
struct MailBook {
    std::string path;   // the file, sent byte for byte under its own name
    std::string title;  // the subject of the mail
};

// How a mailing ended. The book file stays where it is either way.
struct MailResult {
    // Why the mail was not sent, in one line; empty when the server took it.
    std::optional<Failure> failure;

    bool sent() const { return !failure; }
};

// Mail sending as the cycle sees it: "deliver this file" to the recipients
// of the delivery settings, the end told through a callback from the event
// loop of the thread that started it, never from inside send() or cancel().
class MailSender {
public:
    using Done = std::function<void(MailResult)>;

    virtual ~MailSender() = default;

    // Starts mailing book; done is called once, when it has ended, unless
    // the mailing is cancelled first. One mailing at a time: a send while
    // another is under way ends with a failure.
    virtual void send(const MailBook& book, Done done) = 0;
    // Ends the mailing under way at once; its callback is never called.
    // True when the server had taken the mail by then (its acceptance came,
    // the end not yet told): the mail counts as sent.
    virtual bool cancel() = 0;
    virtual bool busy() const = 0;
};

}  // namespace bm
