#include "net/mail_headers.h"

#include <QByteArray>
#include <QUuid>
#include <algorithm>

#include "net/mail_addresses.h"

namespace bm {

namespace {

// Far below the 998 characters a header line may have, even once encoded.
constexpr std::size_t kMostHeaderTextBytes = 400;
// UTF-8 bytes per encoded word: 60 characters of base64, so that each word
// stays within the 75 characters RFC 2047 allows.
constexpr std::size_t kBytesPerEncodedWord = 45;

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where to cut text at most at limit without splitting a UTF-8 character.
std::size_t cutAt(const std::string& text, std::size_t start, std::size_t limit) {
    std::size_t end = std::min(text.size(), start + limit);
    while (end > start && end < text.size() && continuationByte(text[end])) --end;
    return end;
}

bool plainAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string encodedWords(const std::string& text) {
    std::string words;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = cutAt(text, start, kBytesPerEncodedWord);
        const QByteArray chunk(text.data() + start, static_cast<qsizetype>(end - start));
        if (!words.empty()) words += ' ';
        words += "=?UTF-8?B?" + chunk.toBase64().toStdString() + "?=";
        start = end;
    }
    return words;
}

std::string messageId(const MailPlan& plan) {
    // Appended piece by piece: "<" + ... trips a false -Wrestrict in GCC 12.
    std::string id(1, '<');
    id += QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    id += '@';
    id += domainOfAddress(plan.from);
    id += '>';
    return id;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

}  // namespace

std::string headerText(const std::string& text) {
    std::string clean = text.substr(0, cutAt(text, 0, kMostHeaderTextBytes));
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return plainAscii(clean) ? clean : encodedWords(clean);
}

std::vector<std::string> mailHeaderLines(const MailPlan& plan, const QDateTime& now) {
    return {
        "Date: " + now.toString(Qt::RFC2822Date).toStdString(),
        "From: " + plan.from,
        "To: " + joined(plan.recipients),
        "Subject: " + headerText(plan.title),
        "Message-ID: " + messageId(plan),
    };
}

}  // namespace bm
