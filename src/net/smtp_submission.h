#pragma once

#include <curl/curl.h>

#include <QDateTime>
#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "net/mail_plan.h"
#include "net/mail_sender.h"

namespace bm {

// Who logs in to the mail server; an empty user asks for no login.
struct SmtpLogin {
    std::string user;
    std::string password;
};

// One mail on its way: a libcurl easy handle for SMTP with the message (a
// short text and the book attached, base64) built by curl_mime, and what
// its hooks gather. perform() sends it, blocking, on a thread of the
// owner's; abort() may come from any thread meanwhile.
class SmtpSubmission {
public:
    // Every TLS connection checks the server's certificate, against caFile
    // when it is set, else the system's store. The password is handed to
    // libcurl alone (CURLOPT_PASSWORD), never put in the address. Throws
    // Failure when the handle cannot be made.
    SmtpSubmission(const MailPlan& plan, const SmtpLogin& login, const std::string& caFile,
                   const QDateTime& now);
    ~SmtpSubmission();
    SmtpSubmission(const SmtpSubmission&) = delete;
    SmtpSubmission& operator=(const SmtpSubmission&) = delete;

    // Sends the mail and ends the connection (QUIT), as far as abort()
    // lets it.
    CURLcode perform();
    // Ends the transfer at once from any thread: the connection is cut
    // (reset), so the server never gets the end of a message that is not
    // whole, and a perform() under way returns. A mail the server has
    // taken stays taken: perform() then still returns CURLE_OK.
    void abort();
    // How the mailing went, once libcurl has ended it with code.
    MailResult result(CURLcode code) const;

private:
    void setConnection(const MailPlan& plan, const SmtpLogin& login, const std::string& caFile);
    void setEnvelope(const MailPlan& plan);
    void setMessage(const MailPlan& plan, const QDateTime& now);
    void replyLine(std::string_view line);
    void release();

    static curl_socket_t onOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int onCloseSocket(void* self, curl_socket_t socket);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);

    CURL* m_easy = nullptr;
    curl_mime* m_mime = nullptr;
    curl_slist* m_recipients = nullptr;
    curl_slist* m_headers = nullptr;
    bool m_loopbackOnly = false;
    std::string m_reply;    // the reply being read, its lines joined
    std::string m_refusal;  // the last 4xx or 5xx reply
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    // The connections libcurl has open, for abort() to cut.
    std::mutex m_socketsMutex;
    std::set<curl_socket_t> m_sockets;
    std::atomic<bool> m_aborted = false;
};

}  // namespace bm
