#include "net/smtp_submission.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "net/mail_failure.h"
#include "net/mail_headers.h"
#include "text/failure.h"

namespace bm {

namespace {

constexpr long kConnectTimeoutMs = 30'000;
// A mailing moving less than one byte a second for this long fails.
constexpr long kStallSeconds = 60;
// A reply longer than this is cut: the failure stays one readable line.
constexpr std::size_t kLongestReply = 300;

SmtpSubmission* submissionOf(void* pointer) {
    return static_cast<SmtpSubmission*>(pointer);
}

void check(CURLcode code) {
    if (code != CURLE_OK) throw Failure(code, curl_easy_strerror(code));
}

std::string bodyText(const MailPlan& plan) {
    return "The book of the day is attached: " + plan.fileName + "\r\n";
}

// libcurl tells the server the message's size (SIZE=, so that a server that
// takes no such size refuses before the upload) only when it can count it
// beforehand, which quoted-printable prevents: ASCII goes as it is.
const char* bodyEncoding(std::string_view text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? "7bit" : "base64";
}

}  // namespace

SmtpSubmission::SmtpSubmission(const MailPlan& plan, const SmtpLogin& login,
                               const std::string& caFile, const QDateTime& now)
    : m_loopbackOnly(plan.loopbackOnly) {
    m_easy = curl_easy_init();
    if (!m_easy) throw Failure(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    try {
        setConnection(plan, login, caFile);
        setEnvelope(plan);
        setMessage(plan, now);
    } catch (...) {
        release();
        throw;
    }
}

SmtpSubmission::~SmtpSubmission() {
    release();
}

void SmtpSubmission::release() {
    curl_easy_cleanup(m_easy);
    curl_mime_free(m_mime);
    curl_slist_free_all(m_recipients);
    curl_slist_free_all(m_headers);
    m_easy = nullptr;
    m_mime = nullptr;
    m_recipients = m_headers = nullptr;
}

void SmtpSubmission::setConnection(const MailPlan& plan, const SmtpLogin& login,
                                   const std::string& caFile) {
    CURL* easy = m_easy;
    curl_easy_setopt(easy, CURLOPT_URL, plan.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Mail goes straight to its server, whatever proxy the web fetches use.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // STARTTLS is demanded, never merely tried; smtps is TLS anyway.
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     plan.security == SmtpSecurity::None ? CURLUSESSL_NONE : CURLUSESSL_ALL);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    if (!login.user.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, login.user.c_str());
        // libcurl keeps its own copy.
        curl_easy_setopt(easy, CURLOPT_PASSWORD, login.password.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &onCloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    // The goodbye (QUIT) is part of the transfer, so nothing of it is left
    // for the handle's cleanup, which would wait for the server.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    // Looked at while no byte moves too, as while a name is looked up.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // The debug hook is libcurl's only way to the text of the server's
    // replies; it reads those alone, never what is sent (the login).
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
}

void SmtpSubmission::setEnvelope(const MailPlan& plan) {
    curl_easy_setopt(m_easy, CURLOPT_MAIL_FROM, ("<" + plan.from + ">").c_str());
    for (const std::string& recipient : plan.recipients) {
        curl_slist* more = curl_slist_append(m_recipients, ("<" + recipient + ">").c_str());
        if (!more) throw Failure(CURLE_OUT_OF_MEMORY, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
        m_recipients = more;
    }
    curl_easy_setopt(m_easy, CURLOPT_MAIL_RCPT, m_recipients);
}

void SmtpSubmission::setMessage(const MailPlan& plan, const QDateTime& now) {
    for (const std::string& line : mailHeaderLines(plan, now)) {
        curl_slist* more = curl_slist_append(m_headers, line.c_str());
        if (!more) throw Failure(CURLE_OUT_OF_MEMORY, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
        m_headers = more;
    }
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);

    m_mime = curl_mime_init(m_easy);
    if (!m_mime) throw Failure(CURLE_OUT_OF_MEMORY, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
    curl_mimepart* text = curl_mime_addpart(m_mime);
    const std::string body = bodyText(plan);
    check(curl_mime_data(text, body.c_str(), CURL_ZERO_TERMINATED));
    check(curl_mime_type(text, "text/plain; charset=UTF-8"));
    check(curl_mime_encoder(text, bodyEncoding(body)));

    // libcurl reads the file while it sends, so a large book is never held
    // in memory whole.
    curl_mimepart* book = curl_mime_addpart(m_mime);
    check(curl_mime_filedata(book, plan.bookPath.c_str()));
    check(curl_mime_filename(book, plan.fileName.c_str()));
    check(curl_mime_type(book, plan.contentType.c_str()));
    check(curl_mime_encoder(book, "base64"));
    curl_easy_setopt(m_easy, CURLOPT_MIMEPOST, m_mime);
}

CURLcode SmtpSubmission::perform() {
    return curl_easy_perform(m_easy);
}

// libcurl, stopped while the message goes, would end it with the
// end-of-data marker and wait for the server's verdict on a cut-off book;
// with its connection cut it can do neither. The reset drops what is still
// queued to the server.
void SmtpSubmission::abort() {
    m_aborted = true;
    const std::lock_guard lock(m_socketsMutex);
    for (const curl_socket_t socket : m_sockets) {
        const linger reset{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::shutdown(socket, SHUT_RDWR);
    }
}

MailResult SmtpSubmission::result(CURLcode code) const {
    if (code == CURLE_OK) return {};
    return {mailFailure({code, m_errorBuffer, m_refusal})};
}

// A reply is one or more lines "250-..." ending with "250 ..."; a line not
// shaped so is taken as a whole reply.
void SmtpSubmission::replyLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const bool continued = line.size() > 3 && line[3] == '-';
    if (m_reply.empty())
        m_reply.assign(line.substr(0, 3)).append(" ");
    else
        m_reply.append(" ");
    m_reply.append(line.substr(std::min<std::size_t>(line.size(), 4)));
    if (continued) return;
    if (m_reply.size() > kLongestReply) m_reply.resize(kLongestReply);
    if (m_reply.front() == '4' || m_reply.front() == '5') m_refusal = m_reply;
    m_reply.clear();
}

// Nothing may throw through libcurl: each hook catches.

curl_socket_t SmtpSubmission::onOpenSocket(void* pointer, curlsocktype, curl_sockaddr* address) {
    // Behind the check of the plan: a plain connection never reaches past
    // this machine, whatever a name resolved to.
    SmtpSubmission* submission = submissionOf(pointer);
    if (submission->m_loopbackOnly && !isLoopbackSocketAddress(&address->addr))
        return CURL_SOCKET_BAD;
    try {
        const std::lock_guard lock(submission->m_socketsMutex);
        if (submission->m_aborted) return CURL_SOCKET_BAD;
        // Close-on-exec, so programs this one starts do not inherit the
        // connection.
        const int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd < 0) return CURL_SOCKET_BAD;
        submission->m_sockets.insert(fd);
        return fd;
    } catch (...) {
        return CURL_SOCKET_BAD;
    }
}

int SmtpSubmission::onCloseSocket(void* pointer, curl_socket_t socket) {
    SmtpSubmission* submission = submissionOf(pointer);
    // Under the lock: abort() never touches a number the system gave again.
    const std::lock_guard lock(submission->m_socketsMutex);
    submission->m_sockets.erase(socket);
    return ::close(socket);
}

int SmtpSubmission::onProgress(void* pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return submissionOf(pointer)->m_aborted ? 1 : 0;
}

int SmtpSubmission::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* pointer) {
    if (type != CURLINFO_HEADER_IN) return 0;
    try {
        std::string_view lines(data, size);
        while (!lines.empty()) {
            const std::size_t end = std::min(lines.find('\n'), lines.size() - 1);
            submissionOf(pointer)->replyLine(lines.substr(0, end + 1));
            lines.remove_prefix(end + 1);
        }
    } catch (...) {
        // A lost reply text leaves libcurl's own words in the failure.
    }
    return 0;
}

}  // namespace bm
