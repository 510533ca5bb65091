/*
 * Gathers the facts that all of a book's documents share, cleaning each text to one line and using
 * a fallback where the book's value is empty or malformed. It also labels sites and builds random
 * version 4 UUIDs from std::random_device.
 */
#include "epub/book_facts.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

#include "epub/language_tag.h"
#include "epub/reader_dates.h"
#include "epub/xml_text.h"

namespace bm::epub {
namespace {

std::string orFallback(std::string label, const char* fallback) {
    return label.empty() ? std::string(fallback) : label;
}

std::string isoDate(const CivilDate& date) {
    char text[32];
    // %04d pads the year, so year 987, month 3, day 5 gives 0987-03-05.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // gmtime_r gives UTC rather than local time, which is what the Z in the format states.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

BookFacts describeBook(const EpubBook& book) {
    BookFacts facts;
    facts.title = orFallback(singleLine(book.title), "Untitled");
    const std::string language = singleLine(book.language);
    facts.language = isWellFormedLanguageTag(language) ? language : "en";
    facts.identifier = "urn:uuid:" + randomUuid();
    facts.date = isoDate(book.date);
    facts.longDate = longDate(book.date);
    facts.modified = utcNow();
    facts.description = singleLine(book.description);
    return facts;
}

std::string siteLabel(const std::string& site) {
    return orFallback(singleLine(site), "Unnamed site");
}

std::string randomUuid() {
    std::random_device device;
    std::array<unsigned char, 16> bytes{};
    // Each 32-bit draw fills four bytes, lowest byte first, so four draws fill all 16.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = (word >> (8 * k)) & 0xFF;
    }
    // Keeps the low four bits and sets the high nibble to 4: 0xA7 becomes 0x47.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;  // version 4
    // Sets the top two bits to 10: 0xF3 becomes 0xB3.
    bytes[8] = (bytes[8] & 0x3F) | 0x80;  // RFC 4122 variant
    std::string text;
    char hex[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

}  // namespace bm::epub
