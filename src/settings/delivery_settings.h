#pragma once

#include <string>

#include "settings/harvest_settings.h"

namespace bm {

// Far above what mail providers take (about 25 MB), for a server of one's own.
inline constexpr NumberSetting kMailMaxMBSetting{"MailMaxMB", 25, 1, 1024};

// How the connection to the mail server is protected. Every TLS connection
// checks the server's certificate; nothing turns that off.
enum class SmtpSecurity {
    // A plain connection that must turn to TLS (STARTTLS) before anything
    // else is said; a server that does not offer it is refused.
    StartTls,
    // TLS from the first byte (smtps).
    Tls,
    // No TLS at all: only to a server on this machine (loopback).
    None,
};

// Where the day's book goes once it is built (section [Delivery] of
// brindlemark.ini): by mail, and as a copy into the reader's folder.
// Neither happens while its setting is empty.
struct DeliverySettings {
    // One or more addresses, separated by commas, as typed.
    std::string mailTo;
    std::string mailFrom;
    // "host:port"; "[::1]:25" for an IPv6 address.
    std::string smtpServer;
    SmtpSecurity smtpSecurity = SmtpSecurity::StartTls;
    // Empty: the server is not asked for a login.
    std::string smtpUser;
    // A command whose first line of output is the password, run without a
    // shell ("pass show mail/news"). Empty: the password comes from the
    // desktop's keyring. The password itself is never a setting.
    std::string smtpPasswordCommand;
    // A larger book is not mailed; in MB of 1024 * 1024 bytes, the file's
    // own size.
    int mailMaxMB = kMailMaxMBSetting.defaultValue;
    // The reader's folder while it is plugged in.
    std::string copyTo;

    friend bool operator==(const DeliverySettings&, const DeliverySettings&) = default;
};

}  // namespace bm
