#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/mail_sender.h"
#include "net/smtp_server_address.h"
#include "settings/delivery_settings.h"

namespace bm {

// Everything a mailing needs, checked before any connection is made.
struct MailPlan {
    std::string url;  // of the mail server
    SmtpSecurity security = SmtpSecurity::StartTls;
    // Only a loopback address may be connected to (no TLS).
    bool loopbackOnly = false;
    std::string from;
    std::vector<std::string> recipients;
    std::string bookPath;
    std::string fileName;     // the book's own name, for the attachment
    std::string contentType;  // of the attachment
    std::string title;
};

// The plan for mailing book with settings. Throws Failure, naming the
// cause in one line, when the mail must not go: a bad address or server,
// SmtpSecurity=none to a server that is not on this machine (judged from
// the address as written, no name looked up), a book that is missing or
// larger than MailMaxMB.
MailPlan planMail(const DeliverySettings& settings, const MailBook& book);

}  // namespace bm
