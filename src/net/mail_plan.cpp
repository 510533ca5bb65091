/*
 * Turns the delivery settings and a book into a checked MailPlan, or throws a Failure at the first
 * problem. planMail checks the recipients, then the sender, then the server, then the book file's
 * presence and size, and only then fills in the attachment name and type. mailSettingProblem runs
 * the same address and server checks without touching the file, and turns the first Failure into
 * the name of the setting that caused it. checkedMailServer is shared by both paths, so the rule
 * that SmtpSecurity=none needs a loopback server is enforced identically in each.
 */
#include "net/mail_plan.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "net/mail_addresses.h"
#include "text/ascii.h"
#include "text/failure.h"

namespace bm {

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

// One decimal place, e.g. 26214400 bytes gives "25.0 MB".
std::string megabytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / kMegabyte);
    return text;
}

// stat follows symlinks, so a link to a book counts as the book. Directories, devices and other
// non-regular files are refused with the same kFileNotFound code as a missing path.
std::int64_t bookSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw Failure(failure::kFileNotFound,
                      "The book to mail cannot be read: " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw Failure(failure::kFileNotFound, "The book to mail is not a file: " + path);
    return info.st_size;
}

// The product is computed in 64 bits because kMegabyte is int64, e.g. MailMaxMB 25 allows exactly
// 26214400 bytes; one byte more is refused. With a limit of 0, only an empty file passes.
void checkSize(std::int64_t bytes, int maxMegabytes) {
    if (bytes > maxMegabytes * kMegabyte)
        throw Failure(failure::kRefused, "The book is too large to mail: " + megabytes(bytes) +
                                             ", more than MailMaxMB (" +
                                             std::to_string(maxMegabytes) + " MB)");
}

// Takes the text after the last '/', so "/books/a.epub" gives "a.epub". A path without a slash is
// returned whole, and one ending in '/' gives an empty name.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension check ignores case, so "Book.EPUB" is also sent as application/epub+zip.
std::string contentTypeOf(const std::string& fileName) {
    const std::string lower = ascii::toLower(fileName);
    return lower.ends_with(".epub") ? "application/epub+zip" : "application/octet-stream";
}

}  // namespace

SmtpServerAddress checkedMailServer(const DeliverySettings& settings) {
    const SmtpServerAddress server = parseSmtpServer(settings.smtpServer, settings.smtpSecurity);
    // Loopback is judged from the host text alone (localhost, 127.x.x.x, ::1 and mapped forms), so
    // a name that would resolve to this machine is still refused.
    if (settings.smtpSecurity == SmtpSecurity::None && !server.loopback)
        throw Failure(failure::kRefused,
                      "SmtpSecurity=none is only for a mail server on this machine "
                      "(127.0.0.1, ::1 or localhost), not " +
                          server.host);
    return server;
}

std::optional<MailSettingProblem> mailSettingProblem(const DeliverySettings& settings) {
    // An empty MailTo means mailing is switched off, so no other setting is reported as a problem.
    if (settings.mailTo.empty()) return std::nullopt;
    // In the order a mailing meets them; each check is the mailing's own.
    const std::vector<std::pair<const char*, std::function<void()>>> checks = {
        {"MailTo", [&] { mailAddressList(settings.mailTo, "MailTo"); }},
        {"MailFrom", [&] { mailAddress(settings.mailFrom, "MailFrom"); }},
        {"SmtpServer", [&] { parseSmtpServer(settings.smtpServer, settings.smtpSecurity); }},
        {"SmtpSecurity", [&] { checkedMailServer(settings); }},
    };
    // The SmtpSecurity check re-parses the server. Because a bad server is already reported under
    // SmtpServer, that last entry fires only for none to a non-loopback host.
    for (const auto& [key, check] : checks) {
        try {
            check();
        } catch (const Failure& failure) {
            return MailSettingProblem{key, failure.description()};
        }
    }
    return std::nullopt;
}

MailPlan planMail(const DeliverySettings& settings, const MailBook& book) {
    MailPlan plan;
    plan.recipients = mailAddressList(settings.mailTo, "MailTo");
    plan.from = mailAddress(settings.mailFrom, "MailFrom");
    const SmtpServerAddress server = checkedMailServer(settings);
    plan.url = server.url(settings.smtpSecurity);
    plan.security = settings.smtpSecurity;
    // Reaching here with None means checkedMailServer found the host to be loopback.
    plan.loopbackOnly = settings.smtpSecurity == SmtpSecurity::None;
    // The file is checked after the settings, so a settings error is reported even when the book
    // is also missing.
    checkSize(bookSize(book.path), settings.mailMaxMB);
    plan.bookPath = book.path;
    plan.fileName = fileNameOf(book.path);
    plan.contentType = contentTypeOf(plan.fileName);
    plan.title = book.title;
    return plan;
}

}  // namespace bm
