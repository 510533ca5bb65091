#pragma once

#include <cstdint>
#include <optional>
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

// The mail server of settings as a mailing checks it: host:port, and
// SmtpSecurity=none only to a server on this machine, judged from the
// address as written (no name looked up). Throws Failure naming the cause in
// one line.
SmtpServerAddress checkedMailServer(const DeliverySettings& settings);

// A [Delivery] setting that would stop a mailing, and why, in one line.
struct MailSettingProblem {
    const char* key;  // "MailTo", "MailFrom", "SmtpServer" or "SmtpSecurity"
    std::string description;
};

// The first setting a mailing would refuse before connecting, checked as
// planMail checks it; none while MailTo is empty (nothing is mailed) or when
// the settings would serve.
std::optional<MailSettingProblem> mailSettingProblem(const DeliverySettings& settings);

// The plan for mailing book with settings. Throws Failure, naming the
// cause in one line, when the mail must not go: a bad address or server,
// SmtpSecurity=none to a server that is not on this machine
// (checkedMailServer), a book that is missing or larger than MailMaxMB.
MailPlan planMail(const DeliverySettings& settings, const MailBook& book);

}  // namespace bm
