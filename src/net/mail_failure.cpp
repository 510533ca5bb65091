#include "net/mail_failure.h"

#include <cstdlib>

#include "net/transfer_failure.h"

namespace bm {

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// What the server refused, told by the step libcurl was at.
std::string refusedStep(const MailFailureFacts& facts) {
    if (facts.code == CURLE_LOGIN_DENIED) return "The mail server refused the login";
    if (facts.code == CURLE_USE_SSL_FAILED) return "The mail server refused STARTTLS";
    if (startsWith(facts.detail, "RCPT")) return "The mail server refused a recipient";
    // At MAIL FROM, 552 and 452 refuse the size the client told (SIZE=), not
    // the sender.
    if (startsWith(facts.detail, "MAIL") && !startsWith(facts.refusal, "552") &&
        !startsWith(facts.refusal, "452"))
        return "The mail server refused the sender";
    return "The mail server refused the mail";
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The cause when the server refused nothing; empty when the transfer's own
// words fit a mail server as well.
std::string unrefusedCause(CURLcode code) {
    switch (code) {
        case CURLE_USE_SSL_FAILED:
            return "The mail server does not offer STARTTLS";
        case CURLE_LOGIN_DENIED:
            return "The mail server accepts no login this program can give";
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return "The connection to the mail server broke";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "This libcurl cannot send mail (no SMTP)";
        case CURLE_WEIRD_SERVER_REPLY:
            return "Malformed answer from the mail server";
        default:
            return {};
    }
}

}  // namespace

Failure mailFailure(const MailFailureFacts& facts) {
    if (!facts.refusal.empty())
        return Failure(std::atol(facts.refusal.substr(0, 3).c_str()),
                       refusedStep(facts) + ": " + oneLine(facts.refusal));
    const std::string cause = unrefusedCause(facts.code);
    if (!cause.empty())
        return Failure(facts.code,
                       cause + " (" + curlWords(facts.code, oneLine(facts.detail)) + ")");
    // Reaching the server and its certificate are told as for any transfer.
    TransferFailureFacts transfer;
    transfer.code = facts.code;
    transfer.detail = oneLine(facts.detail);
    return transferFailure(transfer);
}

}  // namespace bm
